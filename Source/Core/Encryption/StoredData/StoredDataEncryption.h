#pragma once

// The operations on stored-data keys through their handles. Making operations return a handle
// that owns a new store entry (except AdoptKeyID); using operations take the handle first.
// Failures are CryptoException: an empty handle gives "StoredDataKeyHandle: no key set" (or, for
// the wrapping key of an import or export, "StoredDataKeyHandle: invalid wrapping key"), code 3;
// everything else comes from StoredDataEncryptionLowLevel unchanged.
// Block cipher mode: 1 CBC, 2 CCM, 3 EAX, 4 GCM; only AES keys use it.

#include "Core/Encryption/StoredData/StoredDataKeyHandle.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>
#include <string>

namespace kxencrypt
{
namespace StoredDataEncryption
{

// asymmetric: a new RSA key pair, else a new AES key; with the given wrapping flag.
StoredDataKeyHandle CreateKey(bool asymmetric, bool wrapping);
StoredDataKeyHandle ImportPublicKey(const kxhelper::ByteArrayTuple& packedKey);
StoredDataKeyHandle ImportKey(const StoredDataKeyHandle& wrappingKey, const kxhelper::ByteArrayTuple& wrappedKey,
                              uint32_t blockCipherMode);
StoredDataKeyHandle CreatePasswordKey(const std::wstring& password);
// 0 the production master key, 1 the test master key.
StoredDataKeyHandle CreateWellKnownKey(int32_t wellKnownId);
// Takes ownership of an id already in the store (after ImportPlainKey) without touching it.
StoredDataKeyHandle AdoptKeyID(uint64_t keyID);

kxhelper::ByteArrayTuple EncryptData(const StoredDataKeyHandle& key, const kxhelper::ByteArrayTuple& plaintext,
                                     uint32_t blockCipherMode);
kxhelper::ByteArrayTuple DecryptData(const StoredDataKeyHandle& key, const kxhelper::ByteArrayTuple& ciphertext,
                                     uint32_t blockCipherMode);
// The UTF-8 form with a terminating zero byte; a text that cannot be converted is encrypted as
// the empty text.
kxhelper::ByteArrayTuple EncryptWString(const StoredDataKeyHandle& key, const std::wstring& text,
                                        uint32_t blockCipherMode);
// The plaintext up to its first zero byte.
std::string DecryptString(const StoredDataKeyHandle& key, const kxhelper::ByteArrayTuple& ciphertext,
                          uint32_t blockCipherMode);
// DecryptString from UTF-8; invalid UTF-8 gives the empty text.
std::wstring DecryptWString(const StoredDataKeyHandle& key, const kxhelper::ByteArrayTuple& ciphertext,
                            uint32_t blockCipherMode);
kxhelper::ByteArrayTuple Sign(const StoredDataKeyHandle& key, const kxhelper::ByteArrayTuple& data);
bool Verify(const StoredDataKeyHandle& key, const kxhelper::ByteArrayTuple& data,
            const kxhelper::ByteArrayTuple& signature);
// This key wrapped under the wrapping key.
kxhelper::ByteArrayTuple ExportSecretKey(const StoredDataKeyHandle& key, const StoredDataKeyHandle& wrappingKey,
                                         uint32_t blockCipherMode);
kxhelper::ByteArrayTuple ExportPublicKey(const StoredDataKeyHandle& key);

} // namespace StoredDataEncryption
} // namespace kxencrypt
