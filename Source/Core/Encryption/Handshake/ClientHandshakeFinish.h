#pragma once

#include "Core/Helper/BCommand/BCommand.h"

#include <optional>

namespace kxencrypt
{

class ICommandSignatureVerifier;
class IRandomSource;
class ISignatureRSA;

namespace Commands
{

// Signed (type 5), carried hybrid-encrypted in the ClientHandshake: the transcript digest and
// the client's secret random.
class ClientHandshakeFinish
{
public:
  class Builder
  {
  public:
    Builder();
    Builder& SetDigest(const kxhelper::ByteArrayTuple& digest);
    Builder& SetSecret(const kxhelper::ByteArrayTuple& secret);
    std::optional<ClientHandshakeFinish> Build(const ISignatureRSA& signer, const IRandomSource& random) const;

  private:
    kxhelper::BCommand m_Command;
  };

  static std::optional<ClientHandshakeFinish> FromBCommand(const kxhelper::BCommand& command,
                                                           const ICommandSignatureVerifier& signatureVerifier);

  kxhelper::ByteArrayTuple GetDigest() const;
  kxhelper::ByteArrayTuple GetSecret() const;
  const kxhelper::BCommand& GetBCommand() const { return m_Command; }

private:
  explicit ClientHandshakeFinish(kxhelper::BCommand command);
  kxhelper::BCommand m_Command;
};

} // namespace Commands
} // namespace kxencrypt
