#pragma once

#include "Core/Encryption/Handshake/ClientHandshakeFinish.h"
#include "Core/Encryption/Handshake/SetEncryptionPayload.h"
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

// The client's second message (type 4): the server's connection ID (1), the switch command
// under the connection key (2), the ClientHandshakeFinish as a hybrid envelope (data 3, key 4)
// and, in multicast mode, the SetEncryptionPayload (5).
class ClientHandshake
{
public:
  class Builder
  {
  public:
    Builder();
    Builder& SetServerConnectionID(uint32_t id);
    Builder& SetStartSerialNumber(uint32_t serialNumber);
    Builder& SetClientHandshakeFinish(const ClientHandshakeFinish& finish);
    Builder& SetSetEncryptionPayload(const SetEncryptionPayload& payload);
    std::optional<ClientHandshake> Build(const ICommandAsymEncryptor& asymmetricEncryptor,
                                         const ICommandSymEncryptor& symmetricEncryptor,
                                         const IRandomSource& random) const;

  private:
    kxhelper::BCommand m_Command;
    kxhelper::BCommand m_Finish;
    kxhelper::BCommand m_Switch;
    std::optional<kxhelper::BCommand> m_SetEncryption;
  };

  static std::optional<ClientHandshake> FromBCommand(const kxhelper::BCommand& command);

  std::optional<ClientHandshakeFinish> DecryptPayload(const ICommandAsymDecryptor& asymmetricDecryptor,
                                                      const ICommandSignatureVerifier& signatureVerifier,
                                                      const IRandomSource& random) const;
  std::optional<uint32_t> DecryptStartSerialNumber(const ICommandSymDecryptor& symmetricDecryptor,
                                                   const IRandomSource& random) const;
  std::optional<SetEncryptionPayload> GetSetEncryptionPayload() const;
  uint32_t GetServerConnectionID() const;
  // Feeds parameters 2, 3 and 4, raw, into the transcript hash.
  void UpdateHash(ICryptoHash& hash) const;
  kxhelper::ByteArrayTuple ToByteArray() const;
  const kxhelper::BCommand& GetBCommand() const { return m_Command; }

private:
  explicit ClientHandshake(kxhelper::BCommand command);
  kxhelper::BCommand m_Command;
};

} // namespace Commands
} // namespace kxencrypt
