#pragma once

// The cipher factory the secure-network library provides, for tests: by key type and mode it
// makes the real ciphers of this library, records what it was asked for, and can be told to
// make ciphers whose encryption fails.

#include "Core/Encryption/StoredData/IStoredDataCipherFactory.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace zeliotest
{

class FakeStoredDataCipherFactory : public kxencrypt::IStoredDataCipherFactory
{
public:
  // Installs a new fake as the process's cipher factory and returns it.
  static boost::shared_ptr<FakeStoredDataCipherFactory> Install();

  boost::shared_ptr<kxencrypt::ICipher> CreateStoredDataCipher(const boost::shared_ptr<kxencrypt::ICryptoKey>& key,
                                                               uint32_t blockCipherMode) const override;

  // (key type, mode) of every cipher made, in order.
  std::vector<std::pair<int32_t, uint32_t>> Requests() const;
  // The well-known ids of the master keys ciphers were made for, in order.
  std::vector<int32_t> MasterKeysUsed() const;
  // While set, the ciphers made throw CryptoException ("FakeCipher: encryption failed", code 6)
  // from Encrypt.
  void SetFailEncryption(bool fail) { m_FailEncryption = fail; }

private:
  mutable std::mutex m_Lock;
  mutable std::vector<std::pair<int32_t, uint32_t>> m_Requests;
  mutable std::vector<int32_t> m_MasterKeys;
  std::atomic<bool> m_FailEncryption{false};
};

} // namespace zeliotest
