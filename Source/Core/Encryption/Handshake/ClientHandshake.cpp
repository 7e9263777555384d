#include "Core/Encryption/Handshake/ClientHandshake.h"

#include "Core/Encryption/Handshake/HandshakeEnvelope.h"
#include "Core/Encryption/Handshake/MessageCodec.h"
#include "Core/Encryption/Hash/ICryptoHash.h"
#include "Core/Helper/Logging/LogFormat.h"

namespace kxencrypt
{
namespace Commands
{

namespace
{
constexpr uint8_t ClientHandshakeType = 4;
constexpr uint8_t ClientSwitchType = 6;
constexpr uint8_t ClientHandshakeSwitchId = 2;
constexpr uint8_t ClientHandshakeDataId = 3;
constexpr uint8_t ClientHandshakeKeyId = 4;
constexpr uint8_t ClientHandshakeSetEncryptionId = 5;

const HandshakeEnvelope::Layout ClientLayout{
    ClientHandshakeType,
    ClientSwitchType,
    ClientHandshakeSwitchId,
    ClientHandshakeDataId,
    ClientHandshakeKeyId,
    ClientHandshakeSetEncryptionId,
    L"ClientHandshake::Builder::Build: encryption of payload failed",
    L"ClientHandshake::FromBCommand: invalid BCommand type (%1%)",
    L"ClientHandshake::DecryptPayload: decryption of payload failed (%1%)",
    L"ClientHandshake::DecryptStartSerialNumber: decryption of payload failed (%1%)",
    L"ClientHandshakeFinish::DecryptStartSerialNumber: invalid switch BCommand type (%1%)",
    L"ClientHandshakeFinish::DecryptStartSerialNumber: serial number parameter missing (%1%)"};
} // namespace

using namespace MessageCodec;

ClientHandshake::Builder::Builder()
  : m_Command(NewCommand(ClientHandshakeType))
  , m_Finish(NewCommand(5))
  , m_Switch(NewCommand(ClientSwitchType))
{
}

ClientHandshake::Builder& ClientHandshake::Builder::SetServerConnectionID(uint32_t id)
{
  m_Command.AddParamUInt(1, id);
  return *this;
}

ClientHandshake::Builder& ClientHandshake::Builder::SetStartSerialNumber(uint32_t serialNumber)
{
  m_Switch.AddParamUInt(1, serialNumber);
  return *this;
}

ClientHandshake::Builder& ClientHandshake::Builder::SetClientHandshakeFinish(const ClientHandshakeFinish& finish)
{
  m_Finish = finish.GetBCommand();
  return *this;
}

ClientHandshake::Builder& ClientHandshake::Builder::SetSetEncryptionPayload(const SetEncryptionPayload& payload)
{
  m_SetEncryption = payload.GetBCommand();
  return *this;
}

std::optional<ClientHandshake> ClientHandshake::Builder::Build(const ICommandAsymEncryptor& asymmetricEncryptor,
                                                               const ICommandSymEncryptor& symmetricEncryptor,
                                                               const IRandomSource& random) const
{
  auto command = HandshakeEnvelope::Seal(ClientLayout, m_Command, m_Switch, m_Finish, m_SetEncryption,
                                         asymmetricEncryptor, symmetricEncryptor, random);
  if (!command)
    return std::nullopt;
  return ClientHandshake(std::move(*command));
}

std::optional<ClientHandshake> ClientHandshake::FromBCommand(const kxhelper::BCommand& command)
{
  if (!HandshakeEnvelope::CheckType(ClientLayout, command))
    return std::nullopt;
  return ClientHandshake(command);
}

ClientHandshake::ClientHandshake(kxhelper::BCommand command)
  : m_Command(std::move(command))
{
}

std::optional<ClientHandshakeFinish> ClientHandshake::DecryptPayload(const ICommandAsymDecryptor& asymmetricDecryptor,
                                                                     const ICommandSignatureVerifier& signatureVerifier,
                                                                     const IRandomSource& random) const
{
  const auto decrypted = HandshakeEnvelope::DecryptEnvelope(ClientLayout, m_Command, asymmetricDecryptor, random);
  if (!decrypted)
    return std::nullopt;
  auto finish = ClientHandshakeFinish::FromBCommand(*decrypted, signatureVerifier);
  if (!finish)
  {
    // The finish holds the client's secret: its type and length only, never its content.
    kxhelper::LogF(300, L"ClientHandshake::DecryptPayload: creation of payload failed (%1%)",
                   DescribeDecrypted(*decrypted));
    return std::nullopt;
  }
  return finish;
}

std::optional<uint32_t> ClientHandshake::DecryptStartSerialNumber(const ICommandSymDecryptor& symmetricDecryptor,
                                                                  const IRandomSource& random) const
{
  return HandshakeEnvelope::DecryptStartSerialNumber(ClientLayout, m_Command, symmetricDecryptor, random);
}

std::optional<SetEncryptionPayload> ClientHandshake::GetSetEncryptionPayload() const
{
  return SetEncryptionPayload::FromBCommand(HandshakeEnvelope::NestedCommand(ClientLayout, m_Command));
}

uint32_t ClientHandshake::GetServerConnectionID() const
{
  return ReadU32(m_Command, 1);
}

void ClientHandshake::UpdateHash(ICryptoHash& hash) const
{
  hash.Update(m_Command.GetParam(ClientHandshakeSwitchId));
  hash.Update(m_Command.GetParam(ClientHandshakeDataId));
  hash.Update(m_Command.GetParam(ClientHandshakeKeyId));
}

kxhelper::ByteArrayTuple ClientHandshake::ToByteArray() const
{
  return m_Command.Serialize();
}

} // namespace Commands
} // namespace kxencrypt
