#include "Core/Encryption/Handshake/ServerHelloInner.h"

#include "Core/Encryption/Handshake/ICommandCertificateVerifier.h"
#include "Core/Encryption/Handshake/MessageCodec.h"
#include "Core/Encryption/Hash/ICryptoHash.h"
#include "Core/Encryption/Util/CreateSignableRepresentation.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <exception>

namespace kxencrypt
{
namespace Commands
{

namespace
{
constexpr uint8_t ServerHelloInnerType = 3;
constexpr uint8_t ServerHelloInnerListId = 9;
constexpr uint8_t ServerHelloInnerSignatureId = 10;
const std::set<uint8_t>& ServerHelloInnerRequired()
{
  static const std::set<uint8_t> ids{1, 2, 3, 4, 5, 6, 7, 8, 9};
  return ids;
}
const std::set<uint8_t>& ServerHelloInnerOptional()
{
  static const std::set<uint8_t> ids{11, 12, 13, 14};
  return ids;
}
} // namespace

using namespace MessageCodec;

ServerHelloInner::Builder::Builder()
  : m_Command(NewCommand(ServerHelloInnerType))
{
}

ServerHelloInner::Builder& ServerHelloInner::Builder::SetDestinationID(uint32_t id)
{
  m_Command.AddParamUInt(1, id);
  return *this;
}

ServerHelloInner::Builder& ServerHelloInner::Builder::SetSenderID(uint32_t id)
{
  m_Command.AddParamUInt(2, id);
  return *this;
}

ServerHelloInner::Builder& ServerHelloInner::Builder::SetCertificate(const Certificate& certificate)
{
  AddBytes(m_Command, 3, certificate.Serialize());
  return *this;
}

ServerHelloInner::Builder& ServerHelloInner::Builder::SetCipherChoice(uint32_t type)
{
  AddU32Raw(m_Command, 4, type);
  return *this;
}

ServerHelloInner::Builder& ServerHelloInner::Builder::SetHashChoice(uint32_t type)
{
  AddU32Raw(m_Command, 5, type);
  return *this;
}

ServerHelloInner::Builder& ServerHelloInner::Builder::SetRandom(const kxhelper::ByteArrayTuple& random)
{
  AddBytes(m_Command, 6, random);
  return *this;
}

ServerHelloInner::Builder& ServerHelloInner::Builder::SetHandshakeVersion(uint32_t version)
{
  m_Command.AddParamUInt(7, version);
  return *this;
}

ServerHelloInner::Builder& ServerHelloInner::Builder::SetValidityProof(const kxhelper::ByteArrayTuple& proof)
{
  AddBytes(m_Command, 8, proof);
  return *this;
}

ServerHelloInner::Builder& ServerHelloInner::Builder::SetSenderIDs(const std::vector<uint32_t>& ids)
{
  AddU32Array(m_Command, 11, ids);
  return *this;
}

ServerHelloInner::Builder& ServerHelloInner::Builder::SetConnectionMode(uint8_t mode)
{
  m_Command.AddParamByte(12, mode);
  return *this;
}

ServerHelloInner::Builder& ServerHelloInner::Builder::SetSupportedEncryptions(const std::vector<uint32_t>& encryptions)
{
  for (const uint32_t encryption : encryptions)
  {
    if (encryption != 1)
      std::terminate();
  }
  AddU32Array(m_Command, 13, encryptions);
  return *this;
}

ServerHelloInner::Builder& ServerHelloInner::Builder::SetCACertificate(const Certificate& certificate)
{
  AddBytes(m_Command, 14, certificate.Serialize());
  return *this;
}

std::optional<ServerHelloInner> ServerHelloInner::Builder::Build(const ISignatureRSA& signer,
                                                                 const IRandomSource& random) const
{
  auto command =
      Sign(m_Command, ServerHelloInnerListId, ServerHelloInnerSignatureId, ServerHelloInnerRequired(),
           ServerHelloInnerOptional(), true, signer, random, L"ServerHelloInner::Builder::Build: error signing data");
  if (!command)
    return std::nullopt;
  return ServerHelloInner(std::move(*command));
}

std::optional<ServerHelloInner> ServerHelloInner::FromBCommand(
    const kxhelper::BCommand& command, const ICommandCertificateVerifier& certificateVerifier,
    const ICommandSignatureVerifier::IFactory& signatureVerifierFactory, const boost::posix_time::ptime& now)
{
  if (!IsOf(command, ServerHelloInnerType))
  {
    kxhelper::LogF(300, L"ServerHelloInner::FromBCommand: invalid BCommand type (%1%)", command.ToString());
    return std::nullopt;
  }
  if (!HasAll(command, ServerHelloInnerRequired()))
    return std::nullopt;
  if (!certificateVerifier.VerifyMachineCertificate(command, 3, 8, 14, now))
  {
    kxhelper::LogF(300, L"ServerHello::VerifyCertificate: certificate validation failed");
    return std::nullopt;
  }
  const CertificateMachine certificate(command.GetParam(3));
  const auto verifier = signatureVerifierFactory.Create(certificate);
  if (!verifier)
  {
    kxhelper::LogF(300, L"ServerHello::VerifySignature: invalid certificate (%1%)", certificate.ToString());
    return std::nullopt;
  }
  if (!verifier->Verify(command, ServerHelloInnerListId, ServerHelloInnerSignatureId, ServerHelloInnerRequired(),
                        ServerHelloInnerOptional()))
  {
    kxhelper::LogF(300, L"ServerHello::VerifySignature: signature verification failed");
    return std::nullopt;
  }
  return ServerHelloInner(command);
}

ServerHelloInner::ServerHelloInner(kxhelper::BCommand command)
  : m_Command(std::move(command))
{
}

uint32_t ServerHelloInner::GetDestinationID() const
{
  return ReadU32(m_Command, 1);
}

uint32_t ServerHelloInner::GetSenderID() const
{
  return ReadU32(m_Command, 2);
}

CertificateMachine ServerHelloInner::GetCertificate() const
{
  return CertificateMachine(m_Command.GetParam(3));
}

uint32_t ServerHelloInner::GetCipherChoice() const
{
  return ReadU32(m_Command, 4);
}

uint32_t ServerHelloInner::GetHashChoice() const
{
  return ReadU32(m_Command, 5);
}

kxhelper::ByteArrayTuple ServerHelloInner::GetRandom() const
{
  return m_Command.GetParamCopy(6);
}

uint32_t ServerHelloInner::GetHandshakeVersion() const
{
  return ReadU32(m_Command, 7);
}

std::optional<std::vector<uint32_t>> ServerHelloInner::GetSenderIDs() const
{
  return ReadOptionalU32Array(m_Command, 11);
}

uint8_t ServerHelloInner::GetConnectionMode() const
{
  const auto mode = m_Command.GetParamByte(12);
  return mode.first ? mode.second : 1;
}

std::vector<uint32_t> ServerHelloInner::GetSupportedEncryptions() const
{
  const auto mode = m_Command.GetParamByte(12);
  if (mode.first && mode.second == 2)
    return ReadU32Array(m_Command, 13);
  kxhelper::LogF(200, L"ServerHelloInner::GetSupportedEncryptions: Should only be called in multicast mode");
  return std::vector<uint32_t>();
}

void ServerHelloInner::UpdateHash(ICryptoHash& hash) const
{
  hash.Update(CreateSignableRepresentation(m_Command, ServerHelloInnerListId));
}

} // namespace Commands
} // namespace kxencrypt
