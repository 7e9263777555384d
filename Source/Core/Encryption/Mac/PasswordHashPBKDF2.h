#pragma once

#include "Core/Encryption/Mac/PasswordHash.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <optional>
#include <string>

namespace kxencrypt
{

class IRandomSource;

// PBKDF2-HMAC-SHA512 hashes of stored passwords. Serialized form: a BCommand of type 1 with
// parameter 1 the hash, 2 the salt and 3 the iteration count (4 bytes, little endian).
class PasswordHashPBKDF2
{
public:
  static constexpr uint32_t DefaultIterations = 10000;
  static constexpr uint64_t DefaultHashLength = 64;
  static constexpr uint64_t DefaultSaltLength = 16;
  // Caps on a stored hash, far above what we write: a changed file must not stall the program
  // in PBKDF2 (or in allocating its output).
  static constexpr uint32_t MaxStoredIterations = 10000000;
  static constexpr uint64_t MaxStoredHashLength = 1024;

  // The password's bytes as they are. Throws CryptoException "PasswordHashPBKDF2::HashPassword:
  // invalid key size or number of iterations", code 8, for 0 iterations or a length outside
  // 1..2^32-1.
  static PasswordHash HashPassword(const std::string& password, const kxhelper::CByteArrayWrapper& salt,
                                   uint32_t iterations, uint64_t length);
  // A new 16-byte salt, 10,000 iterations, 64 bytes.
  static PasswordHash HashPassword(const std::string& password, const IRandomSource& source);
  // False also for a stored hash beyond the caps.
  static bool VerifyPassword(const PasswordHash& stored, const std::string& password);

  static kxhelper::ByteArrayTuple Serialize(const PasswordHash& hash);
  // Empty unless the bytes are exactly one command with a non-empty hash and non-zero iterations,
  // both within the caps.
  static std::optional<PasswordHash> Deserialize(const kxhelper::ByteArrayTuple& bytes);
};

} // namespace kxencrypt
