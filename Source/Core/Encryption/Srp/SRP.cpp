#include "Core/Encryption/Srp/SRP.h"

#include "Core/Encryption/Hash/CryptoHashSHA2_512.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "Core/Helper/ByteArray/SecureWipe.h"
#include "Core/Helper/Encryption/CryptoErrorCategory.h"
#include "Core/Helper/Encryption/CryptoException.h"
#include "Core/Helper/Random/KXAutoSeededRandomPool.h"
#include "Core/Helper/TextHelpers/StringConversion.h"

#include <cryptopp/integer.h>
#include <cryptopp/modarith.h>

#include <algorithm>
#include <stdexcept>

namespace kxencrypt
{

namespace SRPDetail
{

// RFC 5054, Appendix A, the 2048-bit group.
const char* const g_PrimeHex = "AC6BDB41324A9A9BF166DE5E1389582FAF72B6651987EE07FC3192943DB56050"
                               "A37329CBB4A099ED8193E0757767A13DD52312AB4B03310DCD7F48A9DA04FD50"
                               "E8083969EDB767B0CF6095179A163AB3661A05FBD5FAAAE82918A9962F0B93B8"
                               "55F97993EC975EEAA80D740ADBF4FF747359D041D5C33EA71D281E446B14773B"
                               "CA97B43A23FB801676BD207A436C6481F1D2B9078717461A5B9D32E688F87748"
                               "544523B524B0D57D5EA77A2775D2ECFA032CFBDBF52FB3786160279004E57AE6"
                               "AF874E7303CE53299CCC041C7BC308D82A5698F3A8D0C38271AE35F8E9DBFBB6"
                               "94B5C803D89F7AE435DE236D525F54759B65E372FCD68EF20FA7111F9E4AFF73";

struct Group
{
  Group()
  {
    unsigned char bytes[256];
    for (size_t i = 0; i < sizeof(bytes); ++i)
      bytes[i] = static_cast<unsigned char>(std::stoul(std::string(g_PrimeHex + 2 * i, 2), nullptr, 16));
    N.Decode(bytes, sizeof(bytes), CryptoPP::Integer::UNSIGNED);
  }

  CryptoPP::Integer N;
  const CryptoPP::Integer g{2L};
};

// Made once, on first use from any thread; released at exit.
const Group& GetGroup()
{
  static const Group group;
  return group;
}

CryptoPP::Integer FromBytes(const kxhelper::ByteArrayTuple& bytes)
{
  if (ByteArrayHelper::IsEmpty(bytes))
    return CryptoPP::Integer::Zero();
  return CryptoPP::Integer(bytes.get<1>().get(), static_cast<size_t>(bytes.get<0>()), CryptoPP::Integer::UNSIGNED);
}

// Unsigned big endian without leading zero bytes, at least one byte.
kxhelper::ByteArrayTuple ToMinimalBytes(const CryptoPP::Integer& value)
{
  const size_t length = std::max<size_t>(1, value.MinEncodedSize(CryptoPP::Integer::UNSIGNED));
  kxhelper::ByteArrayTuple bytes = kxhelper::MakeByteArrayTuple(length);
  value.Encode(bytes.get<1>().get(), length, CryptoPP::Integer::UNSIGNED);
  return bytes;
}

// The first `count` bytes of a digest as an unsigned big-endian number.
CryptoPP::Integer DigestPrefix(const kxhelper::ByteArrayTuple& digest, size_t count)
{
  return CryptoPP::Integer(digest.get<1>().get(), count, CryptoPP::Integer::UNSIGNED);
}

kxhelper::ByteArrayTuple Sha512(const kxhelper::ByteArrayTuple& first,
                                const kxhelper::ByteArrayTuple& second = kxhelper::ByteArrayTuple())
{
  CryptoHashSHA2_512 hash;
  hash.Update(first);
  hash.Update(second);
  return hash.Final();
}

// SHA-512(UTF-8(user) ":" UTF-8(password)), fed piece by piece so that the password's UTF-8
// form exists once, and is wiped.
kxhelper::ByteArrayTuple HashUserAndPassword(const std::wstring& user, const std::wstring& password)
{
  // The lenient conversion, returned without an intermediate copy.
  std::string passwordUtf8 = kxstd::WStringToUtf8(password);
  CryptoHashSHA2_512 hash;
  hash.Update(kxstd::ConvertToUtf8(user, true));
  hash.Update(std::string(":"));
  hash.Update(passwordUtf8);
  kxhelper::SecureWipe(passwordUtf8);
  return hash.Final();
}

// (V, r) with V = (g^r + addend) mod N != 0 and r uniform in [2, N].
std::pair<CryptoPP::Integer, CryptoPP::Integer> CreateEphemeral(const CryptoPP::Integer& addend)
{
  const Group& group = GetGroup();
  const CryptoPP::ModularArithmetic modN(group.N);
  kxhelper::KXAutoSeededRandomPool pool(false, 32);
  for (;;)
  {
    CryptoPP::Integer r(pool, CryptoPP::Integer::Two(), group.N);
    CryptoPP::Integer value = modN.Add(modN.Exponentiate(group.g, r), addend % group.N);
    if (!value.IsZero())
      return {value, r};
  }
}

// Refused before any work, so that no entry is left half filled.
void CheckNames(const SRP::NamedKeys* namedKeys)
{
  if (!namedKeys)
    return;
  for (const auto& entry : *namedKeys)
  {
    if (entry.first.empty())
      throw std::invalid_argument("SRP: empty session key name");
  }
}

} // namespace SRPDetail

SRP::SRP(const std::wstring& password_, const kxhelper::ByteArrayTuple& privateValue)
  : privateExponent(std::make_unique<CryptoPP::Integer>(SRPDetail::FromBytes(privateValue)))
  , password(password_)
{
}

SRP::~SRP()
{
  kxhelper::SecureWipe(password);
}

CryptoPP::Integer SRP::CreatePasswordValue(const kxhelper::ByteArrayTuple& salt, const std::wstring& user,
                                           const std::wstring& password)
{
  if (ByteArrayHelper::IsEmpty(salt))
    throw CryptoException("SRP::CreatePasswordValue: invalid salt size", int(CryptoError::InvalidSize));
  return SRPDetail::DigestPrefix(SRPDetail::Sha512(salt, SRPDetail::HashUserAndPassword(user, password)), 20);
}

kxhelper::ByteArrayTuple SRP::CreatePasswordVerifier(const kxhelper::ByteArrayTuple& salt, const std::wstring& user,
                                                     const std::wstring& password)
{
  if (password.empty())
    throw CryptoException("SRP::CreatePasswordVerifier: SRP with empty password", int(CryptoError::EmptyPassword));
  const CryptoPP::Integer x = CreatePasswordValue(salt, user, password);
  const SRPDetail::Group& group = SRPDetail::GetGroup();
  return SRPDetail::ToMinimalBytes(CryptoPP::ModularArithmetic(group.N).Exponentiate(group.g, x));
}

kxhelper::ByteArrayTuple SRP::CreatePublicValue()
{
  auto [A, a] = SRPDetail::CreateEphemeral(CryptoPP::Integer::Zero());
  *privateExponent = a;
  return SRPDetail::ToMinimalBytes(A);
}

std::pair<bool, kxhelper::ByteArrayTuple> SRP::ComputeClientSessionKey(const kxhelper::ByteArrayTuple& B,
                                                                       const kxhelper::ByteArrayTuple& salt,
                                                                       const std::wstring& user, NamedKeys* namedKeys)
{
  SRPDetail::CheckNames(namedKeys);
  const SRPDetail::Group& group = SRPDetail::GetGroup();
  const CryptoPP::Integer bModN = SRPDetail::FromBytes(B) % group.N;
  if (bModN.IsZero())
    return {false, kxhelper::ByteArrayTuple()};
  const CryptoPP::Integer x = CreatePasswordValue(salt, user, password);
  // u over B exactly as received, leading zero bytes included.
  const CryptoPP::Integer u = SRPDetail::DigestPrefix(SRPDetail::Sha512(B), 4);
  // With u = 0 the password drops out of S: a B chosen for it is refused like a multiple of N.
  if (u.IsZero())
    return {false, kxhelper::ByteArrayTuple()};
  const CryptoPP::ModularArithmetic modN(group.N);
  const CryptoPP::Integer base = modN.Subtract(bModN, modN.Exponentiate(group.g, x));
  const CryptoPP::Integer S = modN.Exponentiate(base, *privateExponent + u * x);
  return {true, DeriveSessionKeys(S, namedKeys)};
}

std::tuple<bool, kxhelper::ByteArrayTuple, kxhelper::ByteArrayTuple>
SRP::ComputeServerSessionKey(const kxhelper::ByteArrayTuple& A, const kxhelper::ByteArrayTuple& verifier,
                             NamedKeys* namedKeys)
{
  SRPDetail::CheckNames(namedKeys);
  const SRPDetail::Group& group = SRPDetail::GetGroup();
  const CryptoPP::Integer aModN = SRPDetail::FromBytes(A) % group.N;
  if (aModN.IsZero())
    return {false, kxhelper::ByteArrayTuple(), kxhelper::ByteArrayTuple()};
  const CryptoPP::Integer v = SRPDetail::FromBytes(verifier);
  auto [B, b] = SRPDetail::CreateEphemeral(v);
  const kxhelper::ByteArrayTuple encodedB = SRPDetail::ToMinimalBytes(B);
  const CryptoPP::Integer u = SRPDetail::DigestPrefix(SRPDetail::Sha512(encodedB), 4);
  // S would not depend on the verifier.
  if (u.IsZero())
    return {false, kxhelper::ByteArrayTuple(), kxhelper::ByteArrayTuple()};
  const CryptoPP::ModularArithmetic modN(group.N);
  const CryptoPP::Integer S = modN.Exponentiate(modN.Multiply(aModN, modN.Exponentiate(v, u)), b);
  return {true, encodedB, DeriveSessionKeys(S, namedKeys)};
}

kxhelper::ByteArrayTuple SRP::DeriveSessionKeys(const CryptoPP::Integer& S, NamedKeys* namedKeys)
{
  const kxhelper::ByteArrayTuple h1 = SRPDetail::Sha512(SRPDetail::ToMinimalBytes(S));
  if (namedKeys)
  {
    for (auto& [name, value] : *namedKeys)
      value = SRPDetail::Sha512(h1, kxhelper::MakeByteArrayTuple(name.data(), name.size()));
  }
  const kxhelper::ByteArrayTuple digest = SRPDetail::Sha512(h1);
  return kxhelper::MakeByteArrayTuple(digest.get<1>().get(), 32);
}

kxhelper::ByteArrayTuple SRP::CreateSalt()
{
  kxhelper::KXAutoSeededRandomPool pool(false, 32);
  kxhelper::ByteArrayTuple salt = kxhelper::MakeByteArrayTuple(8);
  pool.GenerateBlock(salt.get<1>().get(), 8);
  return salt;
}

std::wstring SRP::CreateRandomPassword(size_t length)
{
  static const wchar_t alphabet[] = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::wstring result;
  if (length == 0)
    return result;
  kxhelper::KXAutoSeededRandomPool pool(false, 32);
  result.reserve(length);
  for (size_t i = 0; i < length; ++i)
    result.push_back(alphabet[pool.GenerateWord32(0, 61)]);
  return result;
}

} // namespace kxencrypt
