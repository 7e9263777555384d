#pragma once

#include "Core/Encryption/Handshake/ServerHandshakeFinish.h"
#include "Core/Encryption/Handshake/SetEncryptionConfirm.h"
#include "Core/Helper/BCommand/BCommand.h"

#include <cstdint>
#include <optional>

namespace kxencrypt
{

class ICommandAsymDecryptor;
class ICommandAsymEncryptor;
class ICommandSignatureVerifier;
class ICommandSymDecryptor;
class ICommandSymEncryptor;
class ICryptoHash;
class IRandomSource;

namespace Commands
{

// The server's second message (type 7): the client's connection ID (1), the ServerHandshakeFinish
// as a hybrid envelope (data 2, key 3), the switch command under the connection key (4) and, in
// multicast mode, the SetEncryptionConfirm (5).
class ServerHandshake
{
public:
  class Builder
  {
  public:
    Builder();
    Builder& SetClientConnectionID(uint32_t id);
    Builder& SetStartSerialNumber(uint32_t serialNumber);
    Builder& SetServerHandshakeFinish(const ServerHandshakeFinish& finish);
    Builder& SetSetEncryptionConfirm(const SetEncryptionConfirm& confirm);
    std::optional<ServerHandshake> Build(const ICommandAsymEncryptor& asymmetricEncryptor,
                                         const ICommandSymEncryptor& symmetricEncryptor,
                                         const IRandomSource& random) const;

  private:
    kxhelper::BCommand m_Command;
    kxhelper::BCommand m_Finish;
    kxhelper::BCommand m_Switch;
    std::optional<kxhelper::BCommand> m_SetEncryption;
  };

  static std::optional<ServerHandshake> FromBCommand(const kxhelper::BCommand& command);

  std::optional<ServerHandshakeFinish> DecryptPayload(const ICommandAsymDecryptor& asymmetricDecryptor,
                                                      const ICommandSignatureVerifier& signatureVerifier,
                                                      const IRandomSource& random) const;
  std::optional<uint32_t> DecryptStartSerialNumber(const ICommandSymDecryptor& symmetricDecryptor,
                                                   const IRandomSource& random) const;
  bool VerifySetEncryptionConfirm(const ICommandSymDecryptor& symmetricDecryptor, const IRandomSource& random,
                                  ICryptoHash& hash, const kxhelper::BCommand& settingsCommand) const;
  uint32_t GetClientConnectionID() const;
  kxhelper::ByteArrayTuple ToByteArray() const;
  const kxhelper::BCommand& GetBCommand() const { return m_Command; }

private:
  explicit ServerHandshake(kxhelper::BCommand command);
  kxhelper::BCommand m_Command;
};

} // namespace Commands
} // namespace kxencrypt
