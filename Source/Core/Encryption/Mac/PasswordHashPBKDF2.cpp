#include "Core/Encryption/Mac/PasswordHashPBKDF2.h"

#include "Core/Encryption/Hash/Pbkdf2.h"
#include "Core/Encryption/Random/RandomGenerator.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Encryption/CryptoErrorCategory.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <cryptopp/misc.h>
#include <cryptopp/sha.h>

namespace kxencrypt
{
namespace PasswordHashPBKDF2Detail
{

constexpr uint8_t CommandType = 1;
constexpr uint8_t ParamHash = 1;
constexpr uint8_t ParamSalt = 2;
constexpr uint8_t ParamIterations = 3;

kxhelper::CByteArrayWrapper Derive(const std::string& password, const kxhelper::CByteArrayWrapper& salt,
                                   uint32_t iterations, uint64_t length)
{
  kxhelper::CByteArrayWrapper derived(length);
  DerivePbkdf2<CryptoPP::SHA512>(
      derived.GetData(), static_cast<size_t>(length), reinterpret_cast<const unsigned char*>(password.data()),
      password.size(), salt.GetData(), salt.GetData() ? static_cast<size_t>(salt.GetLength()) : 0, iterations);
  return derived;
}

bool IsUsable(const PasswordHash& stored)
{
  return !stored.hash.IsEmpty() && stored.hash.GetLength() <= PasswordHashPBKDF2::MaxStoredHashLength &&
         stored.iterations != 0 && stored.iterations <= PasswordHashPBKDF2::MaxStoredIterations;
}

} // namespace PasswordHashPBKDF2Detail

PasswordHash PasswordHashPBKDF2::HashPassword(const std::string& password, const kxhelper::CByteArrayWrapper& salt,
                                              uint32_t iterations, uint64_t length)
{
  if (iterations == 0 || length < 1 || length > 0xFFFFFFFFull)
    throw CryptoException("PasswordHashPBKDF2::HashPassword: invalid key size or number of iterations",
                          int(CryptoError::InvalidSize));
  PasswordHash result;
  result.hash = PasswordHashPBKDF2Detail::Derive(password, salt, iterations, length);
  result.salt = salt;
  result.iterations = iterations;
  return result;
}

PasswordHash PasswordHashPBKDF2::HashPassword(const std::string& password, const IRandomSource& source)
{
  RandomGenerator generator(source);
  const kxhelper::CByteArrayWrapper salt(generator.GetBytes(DefaultSaltLength), true);
  return HashPassword(password, salt, DefaultIterations, DefaultHashLength);
}

bool PasswordHashPBKDF2::VerifyPassword(const PasswordHash& stored, const std::string& password)
{
  if (!PasswordHashPBKDF2Detail::IsUsable(stored))
    return false;
  const kxhelper::CByteArrayWrapper computed =
      PasswordHashPBKDF2Detail::Derive(password, stored.salt, stored.iterations, stored.hash.GetLength());
  return CryptoPP::VerifyBufsEqual(computed.GetData(), stored.hash.GetData(),
                                   static_cast<size_t>(computed.GetLength()));
}

kxhelper::ByteArrayTuple PasswordHashPBKDF2::Serialize(const PasswordHash& hash)
{
  kxhelper::BCommand command(PasswordHashPBKDF2Detail::CommandType);
  command.AddParamByteArray(PasswordHashPBKDF2Detail::ParamHash, hash.hash.GetTupleCopy());
  command.AddParamByteArray(PasswordHashPBKDF2Detail::ParamSalt, hash.salt.GetTupleCopy());
  command.AddParamUInt(PasswordHashPBKDF2Detail::ParamIterations, hash.iterations);
  return command.Serialize();
}

std::optional<PasswordHash> PasswordHashPBKDF2::Deserialize(const kxhelper::ByteArrayTuple& bytes)
{
  kxhelper::BCommand command;
  if (!command.DeserializeExact(bytes))
    return std::nullopt;
  PasswordHash result;
  result.hash = kxhelper::CByteArrayWrapper(command.GetParamCopy(PasswordHashPBKDF2Detail::ParamHash), true);
  result.salt = kxhelper::CByteArrayWrapper(command.GetParamCopy(PasswordHashPBKDF2Detail::ParamSalt), true);
  result.iterations = command.GetParamUInt(PasswordHashPBKDF2Detail::ParamIterations).second;
  if (!PasswordHashPBKDF2Detail::IsUsable(result))
    return std::nullopt;
  return result;
}

} // namespace kxencrypt
