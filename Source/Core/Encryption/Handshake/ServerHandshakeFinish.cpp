#include "Core/Encryption/Handshake/ServerHandshakeFinish.h"

#include "Core/Encryption/Handshake/ICommandSignatureVerifier.h"
#include "Core/Encryption/Handshake/MessageCodec.h"
#include "Core/Helper/Logging/LogFormat.h"

namespace kxencrypt
{
namespace Commands
{

namespace
{
constexpr uint8_t ServerHandshakeFinishType = 8;
const std::set<uint8_t>& ServerHandshakeFinishSigned()
{
  static const std::set<uint8_t> ids{1, 2};
  return ids;
}
} // namespace

using namespace MessageCodec;

ServerHandshakeFinish::Builder::Builder()
  : m_Command(NewCommand(ServerHandshakeFinishType))
{
}

ServerHandshakeFinish::Builder& ServerHandshakeFinish::Builder::SetDigest(const kxhelper::ByteArrayTuple& digest)
{
  AddBytes(m_Command, 1, digest);
  return *this;
}

std::optional<ServerHandshakeFinish> ServerHandshakeFinish::Builder::Build(const ISignatureRSA& signer,
                                                                           const IRandomSource& random) const
{
  // No presence check: a finish without its digest is still written, and fails the peer's
  // digest comparison.
  auto command = Sign(m_Command, 2, 3, ServerHandshakeFinishSigned(), {}, false, signer, random,
                      L"ServerHandshakeFinish::Builder::Build: error signing data");
  if (!command)
    return std::nullopt;
  return ServerHandshakeFinish(std::move(*command));
}

std::optional<ServerHandshakeFinish>
ServerHandshakeFinish::FromBCommand(const kxhelper::BCommand& command,
                                    const ICommandSignatureVerifier& signatureVerifier)
{
  if (!IsOf(command, ServerHandshakeFinishType))
  {
    kxhelper::LogF(300, L"ServerHandshakeFinish::FromBCommand: invalid finish BCommand type (%1%)", command.ToString());
    return std::nullopt;
  }
  if (!signatureVerifier.Verify(command, 2, 3, ServerHandshakeFinishSigned(), {}))
  {
    kxhelper::LogF(300, L"ServerHandshakeFinish::VerifySignature: signature verification failed");
    return std::nullopt;
  }
  return ServerHandshakeFinish(command);
}

ServerHandshakeFinish::ServerHandshakeFinish(kxhelper::BCommand command)
  : m_Command(std::move(command))
{
}

kxhelper::ByteArrayTuple ServerHandshakeFinish::GetDigest() const
{
  return m_Command.GetParamCopy(1);
}

} // namespace Commands
} // namespace kxencrypt
