#include "Core/Encryption/Signature/SignatureRSA_SHA2_512.h"

#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Random/RandomGenerator.h"
#include "Core/Helper/Encryption/CryptoErrorCategory.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <cryptopp/pssr.h>
#include <cryptopp/rsa.h>
#include <cryptopp/sha.h>

namespace kxencrypt
{
namespace SignatureRSASHA512Detail
{

// PSS with MGF1 over the message hash and a salt as long as the hash: RSA/PSS-MGF1(SHA-512).
using Scheme = CryptoPP::RSASS<CryptoPP::PSS, CryptoPP::SHA512>;

} // namespace SignatureRSASHA512Detail

SignatureRSA_SHA2_512::SignatureRSA_SHA2_512(const boost::shared_ptr<ICryptoKey>& key)
  : SignatureRSA(key)
{
}

kxhelper::ByteArrayTuple SignatureRSA_SHA2_512::Sign(const kxhelper::ByteArrayTuple& message,
                                                     const IRandomSource& random) const
{
  const unsigned char* input = message.get<1>().get();
  const size_t length = input ? static_cast<size_t>(message.get<0>()) : 0;
  try
  {
    if (!GetKey().GetPrivateKey())
      throw CryptoPP::InvalidArgument("SignatureRSA_SHA2_512: key has no private part");
    RandomGenerator generator(random);
    const SignatureRSASHA512Detail::Scheme::Signer signer(*GetKey().GetPrivateKey());
    kxhelper::ByteArrayTuple signature = kxhelper::MakeByteArrayTuple(signer.MaxSignatureLength());
    signature.get<0>() = signer.SignMessage(generator.GetGenerator(), input, length, signature.get<1>().get());
    return signature;
  }
  catch (const CryptoPP::Exception& error)
  {
    throw CryptoException("SignatureRSA_SHA2_512: Signing error: \"" + error.GetWhat() + "\"",
                          int(CryptoError::SignError));
  }
}

bool SignatureRSA_SHA2_512::Verify(const kxhelper::ByteArrayTuple& message,
                                   const kxhelper::ByteArrayTuple& signature) const
{
  const unsigned char* input = message.get<1>().get();
  const size_t length = input ? static_cast<size_t>(message.get<0>()) : 0;
  const unsigned char* signatureBytes = signature.get<1>().get();
  const size_t signatureLength = signatureBytes ? static_cast<size_t>(signature.get<0>()) : 0;
  try
  {
    const SignatureRSASHA512Detail::Scheme::Verifier verifier(*GetKey().GetPublicKey());
    // Crypto++ reads a signature of the wrong length past its end or takes it as a smaller
    // number: only a signature of the modulus length can be valid.
    if (signatureLength != verifier.SignatureLength())
      return false;
    return verifier.VerifyMessage(input, length, signatureBytes, signatureLength);
  }
  catch (const CryptoPP::Exception& error)
  {
    throw CryptoException("SignatureRSA_SHA2_512: Verify error: \"" + error.GetWhat() + "\"",
                          int(CryptoError::VerificationError));
  }
}

} // namespace kxencrypt
