#include "Core/Encryption/Handshake/CommandSignatureVerifier.h"

#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Signature/SignatureRSA_SHA2_512.h"
#include "Core/Encryption/Util/CreateSignableRepresentation.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Encryption/CryptoException.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace kxencrypt
{

boost::shared_ptr<ICommandSignatureVerifier>
CommandSignatureVerifier::Factory::Create(const Certificate& certificate) const
{
  const auto publicKey = certificate.GetPublicKey();
  if (publicKey.first && publicKey.second)
    return boost::make_shared<CommandSignatureVerifier>(certificate);
  kxhelper::LogF(300, L"CommandSignatureVerifier::Factory::Create: invalid certificate");
  return boost::shared_ptr<ICommandSignatureVerifier>();
}

CommandSignatureVerifier::CommandSignatureVerifier(const Certificate& certificate)
  : m_Certificate(certificate)
{
}

bool CommandSignatureVerifier::Verify(const kxhelper::BCommand& command, uint8_t listParam, uint8_t signatureParam,
                                      const std::set<uint8_t>& required, const std::set<uint8_t>& optional) const
{
  // An invalid held certificate throws here, outside the catch: Create never makes one.
  const auto publicKey = m_Certificate.GetPublicKey().first;
  try
  {
    const SignatureRSA_SHA2_512 verifier(publicKey);
    const kxhelper::ByteArrayTuple signature = command.GetParam(signatureParam);
    if (!verifier.Verify(CreateSignableRepresentation(command, listParam), signature))
    {
      kxhelper::LogF(300, L"CommandSignatureVerifier::Verify: signature verification failed");
      return false;
    }
  }
  catch (const CryptoException& e)
  {
    if (kxhelper::GetLogLevel() <= 300)
      kxhelper::LogException(L"CommandSignatureVerifier::Verify: error verifying signature", e);
    return false;
  }

  std::set<uint8_t> mustBeSigned(required);
  for (const uint8_t id : optional)
  {
    if (command.HasParam(id))
      mustBeSigned.insert(id);
  }
  const kxhelper::ByteArrayTuple list = command.GetParam(listParam);
  std::vector<uint8_t> listed;
  if (const unsigned char* bytes = list.get<1>().get())
    listed.assign(bytes, bytes + list.get<0>());
  std::sort(listed.begin(), listed.end());
  std::vector<uint8_t> missing;
  std::set_difference(mustBeSigned.begin(), mustBeSigned.end(), listed.begin(), listed.end(),
                      std::back_inserter(missing));
  if (missing.empty())
    return true;
  std::wstring text;
  for (const uint8_t id : missing)
    text += std::to_wstring(id) + L",";
  kxhelper::LogF(300, L"CommandSignatureVerifier::Verify: parameters are missing or not signed: %1%", text);
  return false;
}

} // namespace kxencrypt
