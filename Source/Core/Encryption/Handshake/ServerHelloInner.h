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

// The server's signed answer (type 3), carried hybrid-encrypted inside the ServerHello.
class ServerHelloInner
{
public:
  class Builder
  {
  public:
    Builder();
    Builder& SetDestinationID(uint32_t id);
    Builder& SetSenderID(uint32_t id);
    Builder& SetCertificate(const Certificate& certificate);
    Builder& SetCipherChoice(uint32_t type);
    Builder& SetHashChoice(uint32_t type);
    Builder& SetRandom(const kxhelper::ByteArrayTuple& random);
    Builder& SetHandshakeVersion(uint32_t version);
    Builder& SetValidityProof(const kxhelper::ByteArrayTuple& proof);
    Builder& SetSenderIDs(const std::vector<uint32_t>& ids);
    Builder& SetConnectionMode(uint8_t mode);
    // Every element must be 1, the only multicast encryption there is.
    Builder& SetSupportedEncryptions(const std::vector<uint32_t>& encryptions);
    Builder& SetCACertificate(const Certificate& certificate);
    std::optional<ServerHelloInner> Build(const ISignatureRSA& signer, const IRandomSource& random) const;

  private:
    kxhelper::BCommand m_Command;
  };

  static std::optional<ServerHelloInner>
  FromBCommand(const kxhelper::BCommand& command, const ICommandCertificateVerifier& certificateVerifier,
               const ICommandSignatureVerifier::IFactory& signatureVerifierFactory,
               const boost::posix_time::ptime& now);

  uint32_t GetDestinationID() const;
  uint32_t GetSenderID() const;
  CertificateMachine GetCertificate() const;
  uint32_t GetCipherChoice() const;
  uint32_t GetHashChoice() const;
  kxhelper::ByteArrayTuple GetRandom() const;
  uint32_t GetHandshakeVersion() const;
  std::optional<std::vector<uint32_t>> GetSenderIDs() const;
  uint8_t GetConnectionMode() const;
  std::vector<uint32_t> GetSupportedEncryptions() const;
  void UpdateHash(ICryptoHash& hash) const;
  const kxhelper::BCommand& GetBCommand() const { return m_Command; }

private:
  explicit ServerHelloInner(kxhelper::BCommand command);
  kxhelper::BCommand m_Command;
};

} // namespace Commands
} // namespace kxencrypt
