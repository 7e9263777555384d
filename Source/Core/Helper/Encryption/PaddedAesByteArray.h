#pragma once

// Byte arrays protected with a real key: a random 16-byte IV followed by the AES-CBC encryption
// of the plaintext with PKCS#7 padding. The key's length (16, 24 or 32 bytes) selects AES-128,
// -192 or -256. The empty plaintext is stored as the empty array.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

namespace kxhelper
{

// 16 + 16 * (n / 16 + 1) bytes. Throws CEncryptionError for a key of a length AES does not take.
ByteArrayTuple EncryptByteArrayWithPadding(const ByteArrayTuple& plaintext, const ByteArrayTuple& key);
// Throws CEncryptionError for a short or misaligned ciphertext, a wrong key or damaged data.
ByteArrayTuple DecryptByteArrayWithPadding(const ByteArrayTuple& ciphertext, const ByteArrayTuple& key);

} // namespace kxhelper
