#pragma once

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ByteArray/CByteArrayWrapper.h"

#include <memory>

namespace CryptoPP
{
class MessageAuthenticationCode;
}

namespace kxencrypt
{

// One MAC computation: feed data, take the tag (cached; data fed afterwards is ignored).
class CryptoMAC
{
public:
  virtual ~CryptoMAC();
  CryptoMAC(const CryptoMAC&) = delete;
  CryptoMAC& operator=(const CryptoMAC&) = delete;

  void Update(const kxhelper::CByteArrayWrapper& data);
  void Update(const kxhelper::ByteArrayTuple& data);
  const kxhelper::CByteArrayWrapper& Final();
  // Equal length and bytes (compared in constant time).
  bool Verify(const kxhelper::CByteArrayWrapper& expected);

protected:
  explicit CryptoMAC(std::unique_ptr<CryptoPP::MessageAuthenticationCode> mac);

  // Keys the MAC object; throws CryptoException, code 3, for a length it refuses.
  void SetKey(const unsigned char* key, uint64_t length);

private:
  void Feed(const unsigned char* bytes, uint64_t length);

  std::unique_ptr<CryptoPP::MessageAuthenticationCode> mac;
  kxhelper::CByteArrayWrapper result;
};

} // namespace kxencrypt
