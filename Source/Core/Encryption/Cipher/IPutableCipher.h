#pragma once

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <memory>

namespace kxencrypt
{

class ICryptoStream;
class IRandomSource;

// Incremental authenticated encryption and decryption.
class IPutableCipher
{
public:
  virtual ~IPutableCipher();

  // The stream's output, from the first Put to Finish, is the cipher's self-describing ciphertext.
  // Both throw std::runtime_error "Not supported" for modes that need the data length first (CCM).
  virtual std::unique_ptr<ICryptoStream> CreateEncryptionStream(const IRandomSource& random) const = 0;
  // For a ciphertext whose length field and IV the caller has read and removed.
  virtual std::unique_ptr<ICryptoStream> CreateDecryptionStream(const kxhelper::ByteArrayTuple& iv) const = 0;
};

} // namespace kxencrypt
