#include "Core/Helper/ChatCommands/KeyInfoVerifier.h"

#include "Core/Helper/ChatCommands/KeyInfoPackage.h"
#include "Core/Helper/Encryption/CryptoException.h"
#include "Core/Helper/Encryption/MD5Hasher.h"
#include "Core/Helper/TextHelpers/StringConversion.h"

#include <string>
#include <utility>

namespace kxhelper
{
namespace ChatCommands
{

namespace KeyInfoVerifierDetail
{

constexpr int KeyNotFound = 1;
constexpr int VerificationError = 11;

std::string Describe(const ChatEndpoint& creator)
{
  return kxstd::WStringToUtf8(creator.ToString());
}

} // namespace KeyInfoVerifierDetail

KeyInfoVerifier::KeyInfoVerifier(TrustedKeyLookup trustedKeyLookup, SignatureCheck signatureCheck)
  : m_TrustedKeyLookup(std::move(trustedKeyLookup))
  , m_SignatureCheck(std::move(signatureCheck))
{
}

KeyInfo KeyInfoVerifier::ReadVerifiedKeyInfo(const KeyInfoPackage& package) const
{
  KeyInfo keyInfo = KeyInfo::DeserializeKeyInfo(package.keyInfoData);

  const boost::optional<ByteArrayTuple> trustedKey =
      m_TrustedKeyLookup ? m_TrustedKeyLookup(keyInfo.creatorEndpoint) : boost::none;
  if (!trustedKey || trustedKey->get<0>() == 0)
    throw kxencrypt::CryptoException("KeyInfoVerifier::ReadVerifiedKeyInfo: no trusted key for creator " +
                                         KeyInfoVerifierDetail::Describe(keyInfo.creatorEndpoint),
                                     KeyInfoVerifierDetail::KeyNotFound);

  if (!m_SignatureCheck || !m_SignatureCheck(*trustedKey, package.keyInfoData, package.signature))
    // The key's fingerprint tells which of the creator's keys was tried without logging the key.
    throw kxencrypt::CryptoException("KeyInfoVerifier::ReadVerifiedKeyInfo: signature does not verify with the trusted "
                                     "key of creator " +
                                         KeyInfoVerifierDetail::Describe(keyInfo.creatorEndpoint) + " (key MD5 " +
                                         kxstd::WStringToUtf8(MD5Hasher::HashToHex(*trustedKey)) + ")",
                                     KeyInfoVerifierDetail::VerificationError);

  keyInfo.creatorKey = *trustedKey;
  return keyInfo;
}

KeyInfo KeyInfoVerifier::ReadVerifiedKeyInfo(const ByteArrayTuple& packageBytes) const
{
  return ReadVerifiedKeyInfo(KeyInfoPackage::DeserializeKeyInfoPackage(packageBytes));
}

} // namespace ChatCommands
} // namespace kxhelper
