#include "Core/Encryption/Handshake/ClientHandshakeFinish.h"

#include "Core/Encryption/Handshake/ICommandSignatureVerifier.h"
#include "Core/Encryption/Handshake/MessageCodec.h"
#include "Core/Helper/Logging/LogFormat.h"

namespace kxencrypt
{
namespace Commands
{

namespace
{
constexpr uint8_t ClientHandshakeFinishType = 5;
const std::set<uint8_t>& ClientHandshakeFinishSigned()
{
  static const std::set<uint8_t> ids{1, 2, 3};
  return ids;
}
} // namespace

using namespace MessageCodec;

ClientHandshakeFinish::Builder::Builder()
  : m_Command(NewCommand(ClientHandshakeFinishType))
{
}

ClientHandshakeFinish::Builder& ClientHandshakeFinish::Builder::SetDigest(const kxhelper::ByteArrayTuple& digest)
{
  AddBytes(m_Command, 1, digest);
  return *this;
}

ClientHandshakeFinish::Builder& ClientHandshakeFinish::Builder::SetSecret(const kxhelper::ByteArrayTuple& secret)
{
  AddBytes(m_Command, 2, secret);
  return *this;
}

std::optional<ClientHandshakeFinish> ClientHandshakeFinish::Builder::Build(const ISignatureRSA& signer,
                                                                           const IRandomSource& random) const
{
  auto command = Sign(m_Command, 3, 4, ClientHandshakeFinishSigned(), {}, true, signer, random,
                      L"ClientHandshakeFinish::Builder::Build: error signing data");
  if (!command)
    return std::nullopt;
  return ClientHandshakeFinish(std::move(*command));
}

std::optional<ClientHandshakeFinish>
ClientHandshakeFinish::FromBCommand(const kxhelper::BCommand& command,
                                    const ICommandSignatureVerifier& signatureVerifier)
{
  if (!IsOf(command, ClientHandshakeFinishType))
  {
    kxhelper::LogF(300, L"ClientHandshakeFinish::FromBCommand: invalid finish BCommand type (%1%)", command.ToString());
    return std::nullopt;
  }
  if (!HasAll(command, ClientHandshakeFinishSigned()))
    return std::nullopt;
  if (!signatureVerifier.Verify(command, 3, 4, ClientHandshakeFinishSigned(), {}))
  {
    kxhelper::LogF(300, L"ClientHandshakeFinish::VerifySignature: signature verification failed");
    return std::nullopt;
  }
  return ClientHandshakeFinish(command);
}

ClientHandshakeFinish::ClientHandshakeFinish(kxhelper::BCommand command)
  : m_Command(std::move(command))
{
}

kxhelper::ByteArrayTuple ClientHandshakeFinish::GetDigest() const
{
  return m_Command.GetParamCopy(1);
}

kxhelper::ByteArrayTuple ClientHandshakeFinish::GetSecret() const
{
  return m_Command.GetParamCopy(2);
}

} // namespace Commands
} // namespace kxencrypt
