#include "Core/Encryption/Handshake/ServerHello.h"

#include "Core/Encryption/Handshake/MessageCodec.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/date_time/posix_time/ptime.hpp>

namespace kxencrypt
{
namespace Commands
{

namespace
{
constexpr uint8_t ServerHelloType = 2;
constexpr uint8_t ServerHelloDataId = 3;
constexpr uint8_t ServerHelloKeyId = 4;
constexpr uint8_t ServerHelloCipherId = 5;
} // namespace

using namespace MessageCodec;

ServerHello::Builder::Builder()
  : m_Command(NewCommand(ServerHelloType))
{
}

ServerHello::Builder& ServerHello::Builder::SetDestinationID(uint32_t id)
{
  m_Command.AddParamUInt(1, id);
  return *this;
}

ServerHello::Builder& ServerHello::Builder::SetSenderID(uint32_t id)
{
  m_Command.AddParamUInt(2, id);
  return *this;
}

ServerHello::Builder& ServerHello::Builder::SetClientConnectionID(uint32_t id)
{
  m_Command.AddParamUInt(6, id);
  return *this;
}

ServerHello::Builder& ServerHello::Builder::SetServerConnectionID(uint32_t id)
{
  m_Command.AddParamUInt(7, id);
  return *this;
}

ServerHello::Builder& ServerHello::Builder::SetServerHelloInner(const ServerHelloInner& inner)
{
  m_Inner = inner.GetBCommand();
  AddU32Raw(m_Command, ServerHelloCipherId, inner.GetCipherChoice());
  return *this;
}

std::optional<ServerHello> ServerHello::Builder::Build(const ICommandAsymEncryptor::IFactory& encryptorFactory,
                                                       const IRandomSource& random) const
{
  kxhelper::BCommand command(m_Command);
  const uint32_t cipherType = ReadU32(command, ServerHelloCipherId);
  const auto encryptor = encryptorFactory.Create(cipherType);
  if (!encryptor)
  {
    kxhelper::LogF(300, L"ServerHello::Builder::Build: invalid encryption chipher (%1%)", cipherType);
    return std::nullopt;
  }
  const auto envelope = encryptor->Encrypt(m_Inner, random);
  if (!envelope)
  {
    kxhelper::LogF(300, L"ServerHello::Builder::Build: encryption of payload failed");
    return std::nullopt;
  }
  command.AddParamByteArray(ServerHelloKeyId, envelope->first);
  command.AddParamByteArray(ServerHelloDataId, envelope->second);
  return ServerHello(std::move(command));
}

std::optional<ServerHello> ServerHello::FromBCommand(const kxhelper::BCommand& command)
{
  if (!IsOf(command, ServerHelloType))
  {
    kxhelper::LogF(300, L"ServerHello::FromBCommand: invalid BCommand type (%1%)", command.ToString());
    return std::nullopt;
  }
  return ServerHello(command);
}

ServerHello::ServerHello(kxhelper::BCommand command)
  : m_Command(std::move(command))
{
}

std::optional<ServerHelloInner>
ServerHello::DecryptPayload(const ICommandAsymDecryptor::IFactory& decryptorFactory,
                            const ICommandCertificateVerifier& certificateVerifier,
                            const ICommandSignatureVerifier::IFactory& signatureVerifierFactory,
                            const IRandomSource& random, const boost::posix_time::ptime& now) const
{
  const uint32_t cipherType = ReadU32(m_Command, ServerHelloCipherId);
  const auto decryptor = decryptorFactory.Create(cipherType);
  if (!decryptor)
  {
    kxhelper::LogF(300, L"ServerHello::DecryptPayload: invalid encryption chipher (%1%)", cipherType);
    return std::nullopt;
  }
  const auto decrypted = decryptor->Decrypt(m_Command, ServerHelloKeyId, ServerHelloDataId, random);
  if (!decrypted)
  {
    kxhelper::LogF(300, L"ServerHello::DecryptPayload: decryption of payload failed (%1%)", m_Command.ToString());
    return std::nullopt;
  }
  auto inner = ServerHelloInner::FromBCommand(*decrypted, certificateVerifier, signatureVerifierFactory, now);
  if (!inner)
  {
    kxhelper::LogF(300, L"ServerHello::DecryptPayload: creation of payload failed (%1%)",
                   DescribeDecrypted(*decrypted));
    return std::nullopt;
  }
  if (inner->GetCipherChoice() != cipherType)
  {
    kxhelper::LogF(300, L"ServerHello::DecryptPayload: outer encryption choice differs from inner (%1% != %2%)",
                   cipherType, inner->GetCipherChoice());
    return std::nullopt;
  }
  return inner;
}

uint32_t ServerHello::GetSenderID() const
{
  return ReadU32(m_Command, 2);
}

uint32_t ServerHello::GetServerConnectionID() const
{
  return ReadU32(m_Command, 7);
}

kxhelper::ByteArrayTuple ServerHello::ToByteArray() const
{
  return m_Command.Serialize();
}

} // namespace Commands
} // namespace kxencrypt
