#include "Core/Encryption/Handshake/ClientHello.h"

#include "Core/Encryption/Handshake/ICommandCertificateVerifier.h"
#include "Core/Encryption/Handshake/MessageCodec.h"
#include "Core/Encryption/Hash/ICryptoHash.h"
#include "Core/Encryption/Util/CreateSignableRepresentation.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/date_time/posix_time/ptime.hpp>

namespace kxencrypt
{
namespace Commands
{

namespace
{
constexpr uint8_t ClientHelloType = 1;
constexpr uint8_t ClientHelloListId = 10;
constexpr uint8_t ClientHelloSignatureId = 11;
const std::set<uint8_t>& ClientHelloRequired()
{
  static const std::set<uint8_t> ids{1, 2, 3, 4, 5, 6, 7, 9, 10};
  return ids;
}
const std::set<uint8_t>& ClientHelloOptional()
{
  static const std::set<uint8_t> ids{8, 12, 13, 14};
  return ids;
}
} // namespace

using namespace MessageCodec;

ClientHello::Builder::Builder()
  : m_Command(NewCommand(ClientHelloType))
{
}

ClientHello::Builder& ClientHello::Builder::SetDestinationID(uint32_t id)
{
  m_Command.AddParamUInt(1, id);
  return *this;
}

ClientHello::Builder& ClientHello::Builder::SetSenderID(uint32_t id)
{
  m_Command.AddParamUInt(2, id);
  return *this;
}

ClientHello::Builder& ClientHello::Builder::SetCertificate(const Certificate& certificate)
{
  AddBytes(m_Command, 3, certificate.Serialize());
  return *this;
}

ClientHello::Builder& ClientHello::Builder::SetRandom(const kxhelper::ByteArrayTuple& random)
{
  AddBytes(m_Command, 4, random);
  return *this;
}

ClientHello::Builder& ClientHello::Builder::SetSupportedCiphers(const std::vector<uint32_t>& types)
{
  AddU32Array(m_Command, 5, types);
  return *this;
}

ClientHello::Builder& ClientHello::Builder::SetSupportedHashes(const std::vector<uint32_t>& types)
{
  AddU32Array(m_Command, 6, types);
  return *this;
}

ClientHello::Builder& ClientHello::Builder::SetHandshakeVersion(uint32_t version)
{
  m_Command.AddParamUInt(7, version);
  return *this;
}

ClientHello::Builder& ClientHello::Builder::SetValidityProof(const kxhelper::ByteArrayTuple& proof)
{
  if (!ByteArrayHelper::IsEmpty(proof))
    AddBytes(m_Command, 8, proof);
  return *this;
}

ClientHello::Builder& ClientHello::Builder::SetConnectionID(uint32_t id)
{
  m_Command.AddParamUInt(9, id);
  return *this;
}

ClientHello::Builder& ClientHello::Builder::SetSenderIDs(const std::vector<uint32_t>& ids)
{
  AddU32Array(m_Command, 12, ids);
  return *this;
}

ClientHello::Builder& ClientHello::Builder::SetConnectionMode(uint8_t mode)
{
  m_Command.AddParamByte(13, mode);
  return *this;
}

ClientHello::Builder& ClientHello::Builder::SetCACertificate(const Certificate& certificate)
{
  AddBytes(m_Command, 14, certificate.Serialize());
  return *this;
}

std::optional<ClientHello> ClientHello::Builder::Build(const ISignatureRSA& signer, const IRandomSource& random) const
{
  auto command = Sign(m_Command, ClientHelloListId, ClientHelloSignatureId, ClientHelloRequired(),
                      ClientHelloOptional(), true, signer, random, L"ClientHello::Builder::Build: error signing data");
  if (!command)
    return std::nullopt;
  return ClientHello(std::move(*command));
}

std::optional<ClientHello>
ClientHello::FromBCommand(const kxhelper::BCommand& command, const ICommandCertificateVerifier& certificateVerifier,
                          const ICommandSignatureVerifier::IFactory& signatureVerifierFactory,
                          const boost::posix_time::ptime& now)
{
  if (!IsOf(command, ClientHelloType))
  {
    kxhelper::LogF(300, L"ClientHello::FromBCommand: invalid BCommand type (%1%)", command.ToString());
    return std::nullopt;
  }
  if (!HasAll(command, ClientHelloRequired()))
    return std::nullopt;
  if (!certificateVerifier.VerifyMachineCertificate(command, 3, 8, 14, now))
  {
    kxhelper::LogF(300, L"ClientHello::VerifyCertificate: certificate validation failed");
    return std::nullopt;
  }
  const CertificateMachine certificate(command.GetParam(3));
  const auto verifier = signatureVerifierFactory.Create(certificate);
  if (!verifier)
  {
    kxhelper::LogF(300, L"ClientHello::VerifySignature: invalid certificate (%1%)", certificate.ToString());
    return std::nullopt;
  }
  if (!verifier->Verify(command, ClientHelloListId, ClientHelloSignatureId, ClientHelloRequired(),
                        ClientHelloOptional()))
  {
    kxhelper::LogF(300, L"ClientHello::VerifySignature: signature verification failed");
    return std::nullopt;
  }
  return ClientHello(command);
}

uint8_t ClientHello::ConnectionModeOf(const kxhelper::BCommand& command)
{
  if (!IsOf(command, ClientHelloType))
    return 0;
  const auto mode = command.GetParamByte(13);
  return mode.first ? mode.second : 1;
}

ClientHello::ClientHello(kxhelper::BCommand command)
  : m_Command(std::move(command))
{
}

uint32_t ClientHello::GetDestinationID() const
{
  return ReadU32(m_Command, 1);
}

uint32_t ClientHello::GetSenderID() const
{
  return ReadU32(m_Command, 2);
}

CertificateMachine ClientHello::GetCertificate() const
{
  return CertificateMachine(m_Command.GetParam(3));
}

kxhelper::ByteArrayTuple ClientHello::GetRandom() const
{
  return m_Command.GetParamCopy(4);
}

std::vector<uint32_t> ClientHello::GetSupportedCiphers() const
{
  return ReadU32Array(m_Command, 5);
}

std::vector<uint32_t> ClientHello::GetSupportedHashes() const
{
  return ReadU32Array(m_Command, 6);
}

uint32_t ClientHello::GetHandshakeVersion() const
{
  return ReadU32(m_Command, 7);
}

kxhelper::ByteArrayTuple ClientHello::GetValidityProof() const
{
  return m_Command.GetParamCopy(8);
}

uint32_t ClientHello::GetConnectionID() const
{
  return ReadU32(m_Command, 9);
}

std::optional<std::vector<uint32_t>> ClientHello::GetSenderIDs() const
{
  return ReadOptionalU32Array(m_Command, 12);
}

uint8_t ClientHello::GetConnectionMode() const
{
  return ConnectionModeOf(m_Command);
}

void ClientHello::UpdateHash(ICryptoHash& hash) const
{
  hash.Update(CreateSignableRepresentation(m_Command, ClientHelloListId));
}

kxhelper::ByteArrayTuple ClientHello::ToByteArray() const
{
  return m_Command.Serialize();
}

} // namespace Commands
} // namespace kxencrypt
