#include "Core/Encryption/Key/CryptoKeyRSA.h"

#include "Core/Encryption/Key/KeyType.h"
#include "Core/Encryption/Key/StoredKeyHeader.h"
#include "Core/Encryption/Random/RandomGenerator.h"
#include "Core/Helper/Encryption/CryptoErrorCategory.h"
#include "Core/Helper/Encryption/CryptoException.h"
#include "Core/Helper/Encryption/RsaPublicKeyLimits.h"

#include <boost/make_shared.hpp>
#include <cryptopp/modarith.h>
#include <cryptopp/rsa.h>

namespace kxencrypt
{
namespace CryptoKeyRSADetail
{

constexpr unsigned int GeneratedModulusBits = 2048;
constexpr long GeneratedPublicExponent = 17;
constexpr unsigned int ValidationLevel = 3;

// At least one byte, as the packed form asks for a zero.
size_t EncodedLength(const CryptoPP::Integer& value)
{
  const size_t length = value.MinEncodedSize(CryptoPP::Integer::UNSIGNED);
  return length == 0 ? 1 : length;
}

[[noreturn]] void ThrowInvalidKey(const std::string& message)
{
  throw CryptoException(message, int(CryptoError::InvalidKey));
}

constexpr int FactorAttempts = 100;

// The primes of n from (n, e, d), as Crypto++'s InvertibleRSAFunction::Initialize(n, e, d) finds
// them, but with a bounded number of bases: Crypto++ tries bases forever, so numbers that are no
// key (n prime, say) hang the import. For a real key each base succeeds with probability >= 1/2.
bool RecoverPrimes(const CryptoPP::Integer& n, const CryptoPP::Integer& e, const CryptoPP::Integer& d,
                   CryptoPP::Integer& p, CryptoPP::Integer& q)
{
  const CryptoPP::Integer one = CryptoPP::Integer::One();
  if (n <= one || n.IsEven() || d <= one || d >= n || e <= one)
    return false;
  const CryptoPP::Integer k = e * d - one;
  if (k.IsZero() || k.IsOdd())
    return false;
  CryptoPP::Integer t = k;
  unsigned int s = 0;
  while (t.IsEven())
  {
    t >>= 1;
    ++s;
  }
  const CryptoPP::ModularArithmetic modn(n);
  const CryptoPP::Integer minusOne = n - one;
  for (int base = 2; base < 2 + FactorAttempts; ++base)
  {
    CryptoPP::Integer y = modn.Exponentiate(CryptoPP::Integer(base), t);
    if (y == one || y == minusOne)
      continue;
    for (unsigned int j = 0; j < s; ++j)
    {
      const CryptoPP::Integer x = modn.Square(y);
      if (x == one)
      {
        p = CryptoPP::Integer::Gcd(y - one, n);
        q = n / p;
        if (p > one && q > one && p * q == n)
          return true;
        break;
      }
      if (x == minusOne)
        break;
      y = x;
    }
  }
  return false;
}

} // namespace CryptoKeyRSADetail

CryptoKeyRSA::CryptoKeyRSA(bool isWrapping, const IRandomSource& source)
  : CryptoKey(KeyTypeRSA, isWrapping)
{
  RandomGenerator generator(source);
  auto generated = boost::make_shared<CryptoPP::InvertibleRSAFunction>();
  do
  {
    generated->Initialize(generator.GetGenerator(), CryptoKeyRSADetail::GeneratedModulusBits,
                          CryptoPP::Integer(CryptoKeyRSADetail::GeneratedPublicExponent));
  } while (!generated->Validate(generator.GetGenerator(), CryptoKeyRSADetail::ValidationLevel));
  privateKey = generated;
  publicKey = boost::make_shared<CryptoPP::RSAFunction>();
  publicKey->Initialize(privateKey->GetModulus(), privateKey->GetPublicExponent());
}

CryptoKeyRSA::CryptoKeyRSA(const kxhelper::ByteArrayTuple& packed, const IRandomSource& source)
  : CryptoKey(KeyTypeRSA, false)
{
  if (!packed.get<1>() || packed.get<0>() == 0)
    CryptoKeyRSADetail::ThrowInvalidKey("StoredDataKeyRSA: empty key import");
  const uint64_t offset = ReadHeader(packed);
  publicKey = boost::make_shared<CryptoPP::RSAFunction>();
  if (secret)
    privateKey = boost::make_shared<CryptoPP::InvertibleRSAFunction>();
  UnpackKey(packed.get<1>().get() + offset, packed.get<0>() - offset, true);

  RandomGenerator generator(source);
  if (secret)
  {
    if (!privateKey->Validate(generator.GetGenerator(), CryptoKeyRSADetail::ValidationLevel))
      CryptoKeyRSADetail::ThrowInvalidKey("StoredDataKeyRSA: invalid private key");
  }
  else if (!publicKey->Validate(generator.GetGenerator(), CryptoKeyRSADetail::ValidationLevel))
  {
    CryptoKeyRSADetail::ThrowInvalidKey("StoredDataKeyRSA: invalid public key");
  }
}

boost::shared_ptr<CryptoKeyRSA> CryptoKeyRSA::ImportPublicPart(const kxhelper::ByteArrayTuple& packed,
                                                               const IRandomSource& source)
{
  if (!packed.get<1>() || packed.get<0>() == 0)
    CryptoKeyRSADetail::ThrowInvalidKey("StoredDataKeyRSA: empty key import");
  boost::shared_ptr<CryptoKeyRSA> key(new CryptoKeyRSA(KeyTypeRSA, false));
  const uint64_t offset = key->ReadHeader(packed);
  key->UnpackKey(packed.get<1>().get() + offset, packed.get<0>() - offset, false);
  RandomGenerator generator(source);
  if (!key->publicKey->Validate(generator.GetGenerator(), CryptoKeyRSADetail::ValidationLevel))
    CryptoKeyRSADetail::ThrowInvalidKey("StoredDataKeyRSA: invalid public key");
  return key;
}

CryptoKeyRSA::CryptoKeyRSA(int32_t type, bool isWrapping)
  : CryptoKey(type, isWrapping)
  , publicKey(boost::make_shared<CryptoPP::RSAFunction>())
{
}

CryptoKeyRSA::~CryptoKeyRSA() = default;

void CryptoKeyRSA::UnpackKey(const unsigned char* body, uint64_t length, bool withPrivatePart)
{
  if (length < PackedRSAKey::HeaderSize)
    CryptoKeyRSADetail::ThrowInvalidKey("UnpackKey: not enought data");
  const PackedRSAKey header = PackedRSAKey::Read(body);
  if (length != uint64_t(header.headerSize) + header.nLen + header.eLen + header.dLen)
    CryptoKeyRSADetail::ThrowInvalidKey("UnpackKey: wrong length");
  if ((header.dLen != 0) != secret)
    CryptoKeyRSADetail::ThrowInvalidKey("UnpackKey: invalid header");

  const unsigned char* cursor = body + header.headerSize;
  const CryptoPP::Integer n(cursor, header.nLen, CryptoPP::Integer::UNSIGNED);
  cursor += header.nLen;
  const CryptoPP::Integer e(cursor, header.eLen, CryptoPP::Integer::UNSIGNED);
  cursor += header.eLen;
  // A modulus below the minimum is refused as an invalid key, like any other bad key.
  switch (kxhelper::RsaPublicKeyLimits::Check(n, e))
  {
  case kxhelper::RsaPublicKeyLimits::Result::TooLarge:
    CryptoKeyRSADetail::ThrowInvalidKey("UnpackKey: key too large");
  case kxhelper::RsaPublicKeyLimits::Result::TooShort:
    CryptoKeyRSADetail::ThrowInvalidKey(secret ? "StoredDataKeyRSA: invalid private key"
                                               : "StoredDataKeyRSA: invalid public key");
  case kxhelper::RsaPublicKeyLimits::Result::Accepted:
    break;
  }
  if (secret && withPrivatePart)
  {
    const CryptoPP::Integer d(cursor, header.dLen, CryptoPP::Integer::UNSIGNED);
    try
    {
      CryptoPP::Integer p;
      CryptoPP::Integer q;
      if (!CryptoKeyRSADetail::RecoverPrimes(n, e, d, p, q))
        throw CryptoPP::InvalidArgument("InvertibleRSAFunction: input is not a valid RSA private key");
      const CryptoPP::Integer one = CryptoPP::Integer::One();
      privateKey->Initialize(n, e, d, p, q, d % (p - one), d % (q - one), q.InverseMod(p));
    }
    catch (const CryptoPP::Exception& error)
    {
      CryptoKeyRSADetail::ThrowInvalidKey("Could not load PrivateKey, error: \"" + error.GetWhat() + "\"");
    }
  }
  try
  {
    publicKey->Initialize(n, e);
  }
  catch (const CryptoPP::Exception& error)
  {
    CryptoKeyRSADetail::ThrowInvalidKey("Could not load PublicKey, error: \"" + error.GetWhat() + "\"");
  }
}

kxhelper::ByteArrayTuple CryptoKeyRSA::ExportKey() const
{
  if (!privateKey)
    CryptoKeyRSADetail::ThrowInvalidKey("CryptoKeyRSA::ExportKey: key has no private part");
  return Pack(true);
}

kxhelper::ByteArrayTuple CryptoKeyRSA::ExportPublicKey() const
{
  return Pack(false);
}

kxhelper::ByteArrayTuple CryptoKeyRSA::Pack(bool withPrivatePart) const
{
  const CryptoPP::Integer& n = publicKey->GetModulus();
  const CryptoPP::Integer& e = publicKey->GetPublicExponent();
  const size_t nLen = CryptoKeyRSADetail::EncodedLength(n);
  const size_t eLen = CryptoKeyRSADetail::EncodedLength(e);
  const size_t dLen = withPrivatePart ? CryptoKeyRSADetail::EncodedLength(privateKey->GetPrivateExponent()) : 0;
  if (nLen > 0xFFFF || eLen > 0xFFFF || dLen > 0xFFFF)
    CryptoKeyRSADetail::ThrowInvalidKey("Key too large to pack (>65kb)");

  const uint64_t total = StoredKeyHeader::Size + PackedRSAKey::HeaderSize + nLen + eLen + dLen;
  // The header check comes before the allocation: a body over 16 bits cannot be described.
  if (total - StoredKeyHeader::Size > 0xFFFF)
    throw CryptoException("Key too large", int(CryptoError::InvalidSize));
  kxhelper::ByteArrayTuple packed = kxhelper::MakeByteArrayTuple(total);
  unsigned char* bytes = packed.get<1>().get();
  WriteHeader(bytes, total - StoredKeyHeader::Size, !withPrivatePart);

  PackedRSAKey rsaHeader;
  rsaHeader.nLen = static_cast<uint16_t>(nLen);
  rsaHeader.eLen = static_cast<uint16_t>(eLen);
  rsaHeader.dLen = static_cast<uint16_t>(dLen);
  unsigned char* cursor = bytes + StoredKeyHeader::Size;
  rsaHeader.Write(cursor);
  cursor += PackedRSAKey::HeaderSize;
  n.Encode(cursor, nLen, CryptoPP::Integer::UNSIGNED);
  cursor += nLen;
  e.Encode(cursor, eLen, CryptoPP::Integer::UNSIGNED);
  cursor += eLen;
  if (withPrivatePart)
    privateKey->GetPrivateExponent().Encode(cursor, dLen, CryptoPP::Integer::UNSIGNED);
  return packed;
}

} // namespace kxencrypt
