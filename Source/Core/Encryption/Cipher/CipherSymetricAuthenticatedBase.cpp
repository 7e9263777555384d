#include "Core/Encryption/Cipher/CipherSymetricAuthenticatedBase.h"

#include "Core/Encryption/Key/CryptoKeyAES.h"
#include "Core/Encryption/Key/KeyType.h"
#include "Core/Encryption/Mac/CryptoStream.h"
#include "Core/Encryption/Random/RandomGenerator.h"
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/Encryption/CryptoErrorCategory.h"
#include "Core/Helper/Encryption/CryptoException.h"

#include <cryptopp/cryptlib.h>
#include <cryptopp/files.h>
#include <cryptopp/filters.h>

#include <sstream>
#include <stdexcept>
#include <vector>

namespace kxencrypt
{
namespace CipherSymetricAuthenticatedDetail
{

constexpr uint64_t LengthFieldSize = 4;
// The text a Crypto++ decryption filter gives a failed tag; DecryptAndVerify only answers false.
const char* const TagMismatchText = "HashVerificationFilter: message hash or MAC not valid";

const CryptoKeyAES* RequireAesKey(const boost::shared_ptr<ICryptoKey>& key)
{
  const int32_t type = key ? key->GetKeyType() : 0;
  const CryptoKeyAES* aesKey = (type == KeyTypeAES || type == KeyTypeAES6 || type == KeyTypeAES8)
                                   ? dynamic_cast<const CryptoKeyAES*>(key.get())
                                   : nullptr;
  if (!aesKey)
    throw CryptoException("CipherSymetricAuthenticatedBase: Non AES key in AES crypto",
                          int(CryptoError::InternalError));
  return aesKey;
}

std::string Quote(const std::string& text)
{
  return "\"" + text + "\"";
}

} // namespace CipherSymetricAuthenticatedDetail

CipherSymetricAuthenticatedBase::CipherSymetricAuthenticatedBase(const boost::shared_ptr<ICryptoKey>& key)
  : m_key(key)
  , m_aesKey(CipherSymetricAuthenticatedDetail::RequireAesKey(key))
{
}

void CipherSymetricAuthenticatedBase::EncryptInto(const unsigned char* plaintext, uint64_t length,
                                                  const unsigned char* iv, uint64_t ivLength,
                                                  unsigned char* destination) const
{
  try
  {
    const std::shared_ptr<CryptoPP::AuthenticatedSymmetricCipher> mode = CreateEncryption();
    const kxhelper::CByteArrayWrapper& key = m_aesKey->GetKey();
    // One pass straight into the destination. Not EncryptAndAuthenticate: it sets the IV a second
    // time, and Crypto++'s EAX then computes a wrong tag.
    mode->SetKeyWithIV(key.GetData(), static_cast<size_t>(key.GetLength()), iv, static_cast<size_t>(ivLength));
    if (mode->NeedsPrespecifiedDataLengths())
      mode->SpecifyDataLengths(0, length, 0);
    if (length != 0)
      mode->ProcessString(destination, plaintext, static_cast<size_t>(length));
    mode->TruncatedFinal(destination + length, TagSize);
  }
  catch (const CryptoPP::Exception& error)
  {
    throw CryptoException(
        GetName() + ": Error Encrypting plaintext, error: " + CipherSymetricAuthenticatedDetail::Quote(error.GetWhat()),
        int(CryptoError::InternalError));
  }
}

uint64_t CipherSymetricAuthenticatedBase::DecryptInto(const unsigned char* body, uint64_t length,
                                                      const unsigned char* iv, uint64_t ivLength,
                                                      unsigned char* destination) const
{
  bool verified = false;
  const uint64_t plaintextLength = length >= TagSize ? length - TagSize : 0;
  try
  {
    // What the decryption filter says about a body shorter than its tag.
    if (length < TagSize)
      throw CryptoPP::InvalidCiphertext("AuthenticatedDecryptionFilter: ciphertext truncated");
    const std::shared_ptr<CryptoPP::AuthenticatedSymmetricCipher> mode = CreateDecryption();
    const kxhelper::CByteArrayWrapper& key = m_aesKey->GetKey();
    mode->SetKeyWithIV(key.GetData(), static_cast<size_t>(key.GetLength()), iv, static_cast<size_t>(ivLength));
    if (mode->NeedsPrespecifiedDataLengths())
      mode->SpecifyDataLengths(0, plaintextLength, 0);
    if (plaintextLength != 0)
      mode->ProcessString(destination, body, static_cast<size_t>(plaintextLength));
    verified = mode->TruncatedVerify(body + plaintextLength, TagSize);
  }
  catch (const CryptoPP::Exception& error)
  {
    const bool integrity = error.GetErrorType() == CryptoPP::Exception::DATA_INTEGRITY_CHECK_FAILED;
    throw CryptoException(
        GetName() + (integrity ? ": Verification Failed!, error: " : ": Error Decrypting ciphertext, error: ") +
            CipherSymetricAuthenticatedDetail::Quote(error.GetWhat()),
        int(integrity ? CryptoError::VerificationError : CryptoError::InternalError));
  }
  if (!verified)
    throw CryptoException(
        GetName() + ": Verification Failed!, error: " +
            CipherSymetricAuthenticatedDetail::Quote(CipherSymetricAuthenticatedDetail::TagMismatchText),
        int(CryptoError::VerificationError));
  return plaintextLength;
}

kxhelper::ByteArrayTuple CipherSymetricAuthenticatedBase::Encrypt(const kxhelper::ByteArrayTuple& plaintext,
                                                                  const IRandomSource& random) const
{
  const unsigned char* input = plaintext.get<1>().get();
  const uint64_t n = input ? plaintext.get<0>() : 0;
  const uint64_t ivLength = GetIVSize();
  // One buffer of the final size: the mode writes straight behind the IV, no copies.
  kxhelper::ByteArrayTuple output =
      kxhelper::MakeByteArrayTuple(CipherSymetricAuthenticatedDetail::LengthFieldSize + ivLength + n + TagSize);
  unsigned char* bytes = output.get<1>().get();
  kxhelper::LittleEndian::WriteU32(bytes, static_cast<uint32_t>(ivLength));
  unsigned char* iv = bytes + CipherSymetricAuthenticatedDetail::LengthFieldSize;
  RandomGenerator generator(random);
  generator.Fill(iv, static_cast<size_t>(ivLength));
  EncryptInto(input, n, iv, ivLength, iv + ivLength);
  return output;
}

kxhelper::ByteArrayTuple CipherSymetricAuthenticatedBase::Decrypt(const kxhelper::ByteArrayTuple& ciphertext,
                                                                  const IRandomSource& /*random*/) const
{
  const unsigned char* input = ciphertext.get<1>().get();
  const uint64_t total = input ? ciphertext.get<0>() : 0;
  if (total == 0)
    return kxhelper::ByteArrayTuple(0, boost::shared_array<unsigned char>());
  const auto tooShort = [this]() {
    return CryptoException(GetName() + ": Invalid Ciphertext, error: \"Ciphertext too short\"",
                           int(CryptoError::InvalidCipherText));
  };
  if (total < CipherSymetricAuthenticatedDetail::LengthFieldSize)
    throw tooShort();
  const uint64_t ivLength = kxhelper::LittleEndian::ReadU32(input);
  if (total - CipherSymetricAuthenticatedDetail::LengthFieldSize < ivLength)
    throw tooShort();
  const unsigned char* iv = input + CipherSymetricAuthenticatedDetail::LengthFieldSize;
  const unsigned char* body = iv + ivLength;
  const uint64_t bodyLength = total - CipherSymetricAuthenticatedDetail::LengthFieldSize - ivLength;

  kxhelper::ByteArrayTuple output = kxhelper::MakeByteArrayTuple(bodyLength > TagSize ? bodyLength - TagSize : 0);
  const uint64_t written = DecryptInto(body, bodyLength, iv, ivLength, output.get<1>().get());
  output.get<0>() = written;
  return output;
}

kxhelper::CByteArrayWrapper
CipherSymetricAuthenticatedBase::EncryptAuthenticated(const kxhelper::CByteArrayWrapper& plaintext,
                                                      const kxhelper::CByteArrayWrapper& iv) const
{
  if (iv.GetLength() != GetIVSize() || !iv.GetData())
    throw CryptoException(GetName() + ": Error Encrypting plaintext, error: \"IV length " +
                              std::to_string(iv.GetLength()) + " is not " + std::to_string(GetIVSize()) + "\"",
                          int(CryptoError::InternalError));
  const uint64_t n = plaintext.GetData() ? plaintext.GetLength() : 0;
  kxhelper::CByteArrayWrapper output(n + TagSize);
  EncryptInto(plaintext.GetData(), n, iv.GetData(), iv.GetLength(), output.GetData());
  return output;
}

kxhelper::CByteArrayWrapper
CipherSymetricAuthenticatedBase::DecryptAuthenticated(const kxhelper::CByteArrayWrapper& ciphertextAndTag,
                                                      const kxhelper::CByteArrayWrapper& iv) const
{
  const uint64_t length = ciphertextAndTag.GetData() ? ciphertextAndTag.GetLength() : 0;
  kxhelper::CByteArrayWrapper output(length > TagSize ? length - TagSize : 0);
  const uint64_t written =
      DecryptInto(ciphertextAndTag.GetData(), length, iv.GetData(), iv.GetLength(), output.GetData());
  output.Truncate(written);
  return output;
}

std::unique_ptr<ICryptoStream>
CipherSymetricAuthenticatedBase::CreateEncryptionStream(const IRandomSource& random) const
{
  const unsigned int ivLength = GetIVSize();
  std::vector<unsigned char> header(CipherSymetricAuthenticatedDetail::LengthFieldSize + ivLength);
  kxhelper::LittleEndian::WriteU32(header.data(), ivLength);
  RandomGenerator generator(random);
  generator.Fill(header.data() + CipherSymetricAuthenticatedDetail::LengthFieldSize, ivLength);
  try
  {
    std::shared_ptr<CryptoPP::AuthenticatedSymmetricCipher> mode = CreateEncryption();
    const kxhelper::CByteArrayWrapper& key = m_aesKey->GetKey();
    mode->SetKeyWithIV(key.GetData(), static_cast<size_t>(key.GetLength()),
                       header.data() + CipherSymetricAuthenticatedDetail::LengthFieldSize, ivLength);
    // A stream cannot declare its length up front, so a CCM stream could never end in a valid
    // message (it failed only at Finish, after handing out ciphertext): refused here, as for
    // decryption.
    if (mode->NeedsPrespecifiedDataLengths())
      throw std::runtime_error("Not supported");
    auto output = std::make_shared<kxhelper::WipingStringStream>();
    auto sink = std::make_shared<CryptoPP::FileSink>(*output);
    output->write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    auto filter = std::make_shared<CryptoPP::AuthenticatedEncryptionFilter>(
        *mode, new CryptoPP::Redirector(*sink, CryptoPP::Redirector::PASS_EVERYTHING), false, TagSize);
    return std::make_unique<CryptoStream>(sink, filter, mode, output);
  }
  catch (const CryptoPP::Exception& error)
  {
    throw CryptoException(
        GetName() + ": Error Encrypting plaintext, error: " + CipherSymetricAuthenticatedDetail::Quote(error.GetWhat()),
        int(CryptoError::InternalError));
  }
}

std::unique_ptr<ICryptoStream>
CipherSymetricAuthenticatedBase::CreateDecryptionStream(const kxhelper::ByteArrayTuple& iv) const
{
  try
  {
    std::shared_ptr<CryptoPP::AuthenticatedSymmetricCipher> mode = CreateDecryption();
    const kxhelper::CByteArrayWrapper& key = m_aesKey->GetKey();
    const unsigned char* ivBytes = iv.get<1>().get();
    mode->SetKeyWithIV(key.GetData(), static_cast<size_t>(key.GetLength()), ivBytes,
                       ivBytes ? static_cast<size_t>(iv.get<0>()) : 0);
    if (mode->NeedsPrespecifiedDataLengths())
      throw std::runtime_error("Not supported");
    auto output = std::make_shared<kxhelper::WipingStringStream>();
    auto sink = std::make_shared<CryptoPP::FileSink>(*output);
    auto filter = std::make_shared<CryptoPP::AuthenticatedDecryptionFilter>(
        *mode, new CryptoPP::Redirector(*sink, CryptoPP::Redirector::PASS_EVERYTHING),
        CryptoPP::AuthenticatedDecryptionFilter::DEFAULT_FLAGS, TagSize);
    return std::make_unique<CryptoStream>(sink, filter, mode, output);
  }
  catch (const CryptoPP::Exception& error)
  {
    const bool integrity = error.GetErrorType() == CryptoPP::Exception::DATA_INTEGRITY_CHECK_FAILED;
    throw CryptoException(
        GetName() + (integrity ? ": Verification Failed!, error: " : ": Error Decrypting ciphertext, error: ") +
            CipherSymetricAuthenticatedDetail::Quote(error.GetWhat()),
        int(integrity ? CryptoError::VerificationError : CryptoError::InternalError));
  }
}

} // namespace kxencrypt
