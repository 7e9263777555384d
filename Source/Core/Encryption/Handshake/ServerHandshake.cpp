#include "Core/Encryption/Handshake/ServerHandshake.h"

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
constexpr uint8_t ServerHandshakeType = 7;
constexpr uint8_t ServerSwitchType = 9;
constexpr uint8_t ServerHandshakeSwitchId = 4;
constexpr uint8_t ServerHandshakeDataId = 2;
constexpr uint8_t ServerHandshakeKeyId = 3;
constexpr uint8_t ServerHandshakeSetEncryptionId = 5;

const HandshakeEnvelope::Layout ServerLayout{
    ServerHandshakeType,
    ServerSwitchType,
    ServerHandshakeSwitchId,
    ServerHandshakeDataId,
    ServerHandshakeKeyId,
    ServerHandshakeSetEncryptionId,
    L"ServerHandshake::Builder::Build: encryption of payload failed",
    L"ServerHandshake::FromBCommand: invalid BCommand type (%1%)",
    L"ServerHandshake::DecryptPayload: decryption of payload failed (%1%)",
    L"ServerHandshake::DecryptStartSerialNumber: decryption of payload failed (%1%)",
    L"ServerHandshakeFinish::DecryptStartSerialNumber: invalid switch BCommand type (%1%)",
    L"ServerHandshakeFinish::DecryptStartSerialNumber: serial number parameter missing (%1%)"};
} // namespace

using namespace MessageCodec;

ServerHandshake::Builder::Builder()
  : m_Command(NewCommand(ServerHandshakeType))
  , m_Finish(NewCommand(8))
  , m_Switch(NewCommand(ServerSwitchType))
{
}

ServerHandshake::Builder& ServerHandshake::Builder::SetClientConnectionID(uint32_t id)
{
  m_Command.AddParamUInt(1, id);
  return *this;
}

ServerHandshake::Builder& ServerHandshake::Builder::SetStartSerialNumber(uint32_t serialNumber)
{
  m_Switch.AddParamUInt(1, serialNumber);
  return *this;
}

ServerHandshake::Builder& ServerHandshake::Builder::SetServerHandshakeFinish(const ServerHandshakeFinish& finish)
{
  m_Finish = finish.GetBCommand();
  return *this;
}

ServerHandshake::Builder& ServerHandshake::Builder::SetSetEncryptionConfirm(const SetEncryptionConfirm& payload)
{
  m_SetEncryption = payload.GetBCommand();
  return *this;
}

std::optional<ServerHandshake> ServerHandshake::Builder::Build(const ICommandAsymEncryptor& asymmetricEncryptor,
                                                               const ICommandSymEncryptor& symmetricEncryptor,
                                                               const IRandomSource& random) const
{
  auto command = HandshakeEnvelope::Seal(ServerLayout, m_Command, m_Switch, m_Finish, m_SetEncryption,
                                         asymmetricEncryptor, symmetricEncryptor, random);
  if (!command)
    return std::nullopt;
  return ServerHandshake(std::move(*command));
}

std::optional<ServerHandshake> ServerHandshake::FromBCommand(const kxhelper::BCommand& command)
{
  if (!HandshakeEnvelope::CheckType(ServerLayout, command))
    return std::nullopt;
  return ServerHandshake(command);
}

ServerHandshake::ServerHandshake(kxhelper::BCommand command)
  : m_Command(std::move(command))
{
}

std::optional<ServerHandshakeFinish> ServerHandshake::DecryptPayload(const ICommandAsymDecryptor& asymmetricDecryptor,
                                                                     const ICommandSignatureVerifier& signatureVerifier,
                                                                     const IRandomSource& random) const
{
  const auto decrypted = HandshakeEnvelope::DecryptEnvelope(ServerLayout, m_Command, asymmetricDecryptor, random);
  if (!decrypted)
    return std::nullopt;
  auto finish = ServerHandshakeFinish::FromBCommand(*decrypted, signatureVerifier);
  if (!finish)
  {
    // Decrypted peer content: its type and length only.
    kxhelper::LogF(300, L"serverHandshakeFinish::DecryptPayload: creation of payload failed (%1%)",
                   DescribeDecrypted(*decrypted));
    return std::nullopt;
  }
  return finish;
}

std::optional<uint32_t> ServerHandshake::DecryptStartSerialNumber(const ICommandSymDecryptor& symmetricDecryptor,
                                                                  const IRandomSource& random) const
{
  return HandshakeEnvelope::DecryptStartSerialNumber(ServerLayout, m_Command, symmetricDecryptor, random);
}

bool ServerHandshake::VerifySetEncryptionConfirm(const ICommandSymDecryptor& symmetricDecryptor,
                                                 const IRandomSource& random, ICryptoHash& hash,
                                                 const kxhelper::BCommand& settingsCommand) const
{
  if (!m_Command.HasParam(ServerHandshakeSetEncryptionId))
    return false;
  const auto confirm = SetEncryptionConfirm::FromBCommand(HandshakeEnvelope::NestedCommand(ServerLayout, m_Command));
  return confirm && confirm->VerifyHash(symmetricDecryptor, random, hash, settingsCommand);
}

uint32_t ServerHandshake::GetClientConnectionID() const
{
  return ReadU32(m_Command, 1);
}

kxhelper::ByteArrayTuple ServerHandshake::ToByteArray() const
{
  return m_Command.Serialize();
}

} // namespace Commands
} // namespace kxencrypt
