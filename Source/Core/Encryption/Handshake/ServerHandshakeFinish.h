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

// Signed (type 8), carried hybrid-encrypted in the ServerHandshake: the transcript digest after
// the ClientHandshake.
class ServerHandshakeFinish
{
public:
  class Builder
  {
  public:
    Builder();
    Builder& SetDigest(const kxhelper::ByteArrayTuple& digest);
    std::optional<ServerHandshakeFinish> Build(const ISignatureRSA& signer, const IRandomSource& random) const;

  private:
    kxhelper::BCommand m_Command;
  };

  static std::optional<ServerHandshakeFinish> FromBCommand(const kxhelper::BCommand& command,
                                                           const ICommandSignatureVerifier& signatureVerifier);

  kxhelper::ByteArrayTuple GetDigest() const;
  const kxhelper::BCommand& GetBCommand() const { return m_Command; }

private:
  explicit ServerHandshakeFinish(kxhelper::BCommand command);
  kxhelper::BCommand m_Command;
};

} // namespace Commands
} // namespace kxencrypt
