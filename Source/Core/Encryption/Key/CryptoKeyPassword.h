#pragma once

#include "Core/Encryption/Key/CryptoKey.h"
#include "Core/Helper/ByteArray/CByteArrayWrapper.h"

#include <string>

namespace kxencrypt
{

// A wrapping key made from a password (type 3): the SHA-512 digest of its UTF-8 form; the
// password itself is not kept. It has no packed form.
class CryptoKeyPassword : public CryptoKey
{
public:
  explicit CryptoKeyPassword(const std::wstring& password);

  // Throws CryptoException, code 3: a password key never leaves the process.
  kxhelper::ByteArrayTuple ExportKey() const override;
  // Empty.
  kxhelper::ByteArrayTuple ExportPublicKey() const override;

  // length bytes of PBKDF2-HMAC-SHA512 over the 64 key bytes. Throws CryptoException
  // "StoredDataKeyPassword:: invalid requested keylength", code 2, unless 1 <= length <= 2^32-1.
  kxhelper::CByteArrayWrapper DeriveKey(const kxhelper::ByteArrayTuple& salt, uint64_t length,
                                        uint32_t iterations) const;

  const kxhelper::CByteArrayWrapper& GetKey() const { return key; }

private:
  kxhelper::CByteArrayWrapper key;
};

} // namespace kxencrypt
