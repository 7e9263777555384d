#pragma once

#include "Core/Encryption/Handshake/ICommandAsymDecryptor.h"
#include "Core/Encryption/Handshake/ICommandAsymEncryptor.h"
#include "Core/Encryption/Handshake/ICommandSignatureVerifier.h"
#include "Core/Encryption/Handshake/ServerHelloInner.h"
#include "Core/Helper/BCommand/BCommand.h"

#include <cstdint>
#include <optional>

namespace kxencrypt
{
namespace Commands
{

// The server's outer answer (type 2, not signed): IDs, connection IDs and the hybrid envelope
// of the ServerHelloInner with its cipher type in parameter 5.
class ServerHello
{
public:
  class Builder
  {
  public:
    Builder();
    Builder& SetDestinationID(uint32_t id);
    Builder& SetSenderID(uint32_t id);
    Builder& SetClientConnectionID(uint32_t id);
    Builder& SetServerConnectionID(uint32_t id);
    // Keeps a copy of the inner command and copies its cipher choice into parameter 5.
    Builder& SetServerHelloInner(const ServerHelloInner& inner);
    std::optional<ServerHello> Build(const ICommandAsymEncryptor::IFactory& encryptorFactory,
                                     const IRandomSource& random) const;

  private:
    kxhelper::BCommand m_Command;
    kxhelper::BCommand m_Inner;
  };

  static std::optional<ServerHello> FromBCommand(const kxhelper::BCommand& command);

  std::optional<ServerHelloInner> DecryptPayload(const ICommandAsymDecryptor::IFactory& decryptorFactory,
                                                 const ICommandCertificateVerifier& certificateVerifier,
                                                 const ICommandSignatureVerifier::IFactory& signatureVerifierFactory,
                                                 const IRandomSource& random,
                                                 const boost::posix_time::ptime& now) const;

  uint32_t GetSenderID() const;
  uint32_t GetServerConnectionID() const;
  kxhelper::ByteArrayTuple ToByteArray() const;
  const kxhelper::BCommand& GetBCommand() const { return m_Command; }

private:
  explicit ServerHello(kxhelper::BCommand command);
  kxhelper::BCommand m_Command;
};

} // namespace Commands
} // namespace kxencrypt
