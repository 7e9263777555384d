#pragma once

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>

namespace kxencrypt
{

// Key material of every kind. Keys are immutable after construction and held by
// boost::shared_ptr; they may be shared between threads.
class ICryptoKey
{
public:
  virtual ~ICryptoKey();

  // A KeyType value (KeyType.h).
  virtual int32_t GetKeyType() const = 0;
  // Holds secret material (symmetric bytes, an RSA private key, a password digest).
  virtual bool IsSecret() const = 0;
  // Encrypts other keys rather than data.
  virtual bool IsWrappingKey() const = 0;
  // The packed form with the secret material. Throws CryptoException (code 3, "Invalid key")
  // when the key has no such form (a password key, an RSA key without its private part): an
  // empty result would be wrapped and stored as if it were a key.
  virtual kxhelper::ByteArrayTuple ExportKey() const = 0;
  // The packed public form; empty (length 0, no buffer) when the key has none (AES, MAC,
  // password keys).
  virtual kxhelper::ByteArrayTuple ExportPublicKey() const = 0;
};

} // namespace kxencrypt
