#pragma once

#include "Core/Encryption/Certificate/CertificateMachine.h"
#include "Core/Encryption/Handshake/ICommandSignatureVerifier.h"
#include "Core/Helper/BCommand/BCommand.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace boost
{
namespace posix_time
{
class ptime;
}
} // namespace boost

namespace kxencrypt
{

class Certificate;
class ICommandCertificateVerifier;
class ICryptoHash;
class IRandomSource;
class ISignatureRSA;

namespace Commands
{

// The client's first message (type 1, signed): its IDs, certificate, random, offered ciphers
// and hashes, handshake version, validity proof and connection ID.
class ClientHello
{
public:
  class Builder
  {
  public:
    Builder();
    Builder& SetDestinationID(uint32_t id);
    Builder& SetSenderID(uint32_t id);
    Builder& SetCertificate(const Certificate& certificate);
    Builder& SetRandom(const kxhelper::ByteArrayTuple& random);
    Builder& SetSupportedCiphers(const std::vector<uint32_t>& types);
    Builder& SetSupportedHashes(const std::vector<uint32_t>& types);
    Builder& SetHandshakeVersion(uint32_t version);
    Builder& SetValidityProof(const kxhelper::ByteArrayTuple& proof);
    Builder& SetConnectionID(uint32_t id);
    Builder& SetSenderIDs(const std::vector<uint32_t>& ids);
    Builder& SetConnectionMode(uint8_t mode);
    Builder& SetCACertificate(const Certificate& certificate);
    std::optional<ClientHello> Build(const ISignatureRSA& signer, const IRandomSource& random) const;

  private:
    kxhelper::BCommand m_Command;
  };

  static std::optional<ClientHello> FromBCommand(const kxhelper::BCommand& command,
                                                 const ICommandCertificateVerifier& certificateVerifier,
                                                 const ICommandSignatureVerifier::IFactory& signatureVerifierFactory,
                                                 const boost::posix_time::ptime& now);
  // 0 for anything but a ClientHello; otherwise parameter 13, or 1 when absent.
  static uint8_t ConnectionModeOf(const kxhelper::BCommand& command);

  uint32_t GetDestinationID() const;
  uint32_t GetSenderID() const;
  CertificateMachine GetCertificate() const;
  kxhelper::ByteArrayTuple GetRandom() const;
  std::vector<uint32_t> GetSupportedCiphers() const;
  std::vector<uint32_t> GetSupportedHashes() const;
  uint32_t GetHandshakeVersion() const;
  kxhelper::ByteArrayTuple GetValidityProof() const;
  uint32_t GetConnectionID() const;
  std::optional<std::vector<uint32_t>> GetSenderIDs() const;
  uint8_t GetConnectionMode() const;
  // Feeds the signable representation into the transcript hash.
  void UpdateHash(ICryptoHash& hash) const;
  kxhelper::ByteArrayTuple ToByteArray() const;
  const kxhelper::BCommand& GetBCommand() const { return m_Command; }

private:
  explicit ClientHello(kxhelper::BCommand command);
  kxhelper::BCommand m_Command;
};

} // namespace Commands
} // namespace kxencrypt
