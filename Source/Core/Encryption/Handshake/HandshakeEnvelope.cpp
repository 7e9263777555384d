#include "Core/Encryption/Handshake/HandshakeEnvelope.h"

#include "Core/Encryption/Handshake/ICommandAsymDecryptor.h"
#include "Core/Encryption/Handshake/ICommandAsymEncryptor.h"
#include "Core/Encryption/Handshake/ICommandSymDecryptor.h"
#include "Core/Encryption/Handshake/ICommandSymEncryptor.h"
#include "Core/Encryption/Handshake/MessageCodec.h"
#include "Core/Helper/Logging/LogFormat.h"

namespace kxencrypt
{
namespace Commands
{
namespace HandshakeEnvelope
{

using namespace MessageCodec;

std::optional<kxhelper::BCommand> Seal(const Layout& layout, const kxhelper::BCommand& command,
                                       const kxhelper::BCommand& switchCommand, const kxhelper::BCommand& finish,
                                       const std::optional<kxhelper::BCommand>& setEncryption,
                                       const ICommandAsymEncryptor& asymmetricEncryptor,
                                       const ICommandSymEncryptor& symmetricEncryptor, const IRandomSource& random)
{
  kxhelper::BCommand sealed(command);
  const auto switchPart = symmetricEncryptor.Encrypt(switchCommand, random);
  const auto envelope = asymmetricEncryptor.Encrypt(finish, random);
  if (!switchPart || !envelope)
  {
    kxhelper::LogF(300, layout.buildFailed);
    return std::nullopt;
  }
  sealed.AddParamByteArray(layout.switchId, *switchPart);
  sealed.AddParamByteArray(layout.keyId, envelope->first);
  sealed.AddParamByteArray(layout.dataId, envelope->second);
  if (setEncryption)
    sealed.AddParamByteArray(layout.setEncryptionId, setEncryption->Serialize());
  return sealed;
}

bool CheckType(const Layout& layout, const kxhelper::BCommand& command)
{
  if (IsOf(command, layout.type))
    return true;
  kxhelper::LogF(300, layout.invalidType, command.ToString());
  return false;
}

std::optional<kxhelper::BCommand> DecryptEnvelope(const Layout& layout, const kxhelper::BCommand& command,
                                                  const ICommandAsymDecryptor& asymmetricDecryptor,
                                                  const IRandomSource& random)
{
  auto decrypted = asymmetricDecryptor.Decrypt(command, layout.keyId, layout.dataId, random);
  if (!decrypted)
    kxhelper::LogF(300, layout.payloadDecryptionFailed, command.ToString());
  return decrypted;
}

std::optional<uint32_t> DecryptStartSerialNumber(const Layout& layout, const kxhelper::BCommand& command,
                                                 const ICommandSymDecryptor& symmetricDecryptor,
                                                 const IRandomSource& random)
{
  const auto switchCommand = symmetricDecryptor.Decrypt(command, layout.switchId, random);
  if (!switchCommand)
  {
    kxhelper::LogF(300, layout.switchDecryptionFailed, command.ToString());
    return std::nullopt;
  }
  if (!IsOf(*switchCommand, layout.switchType))
  {
    kxhelper::LogF(300, layout.invalidSwitchType, DescribeDecrypted(*switchCommand));
    return std::nullopt;
  }
  const auto serialNumber = switchCommand->GetParamUInt(1);
  if (!serialNumber.first)
  {
    kxhelper::LogF(300, layout.serialNumberMissing, DescribeDecrypted(*switchCommand));
    return std::nullopt;
  }
  return serialNumber.second;
}

kxhelper::BCommand NestedCommand(const Layout& layout, const kxhelper::BCommand& command)
{
  kxhelper::BCommand nested;
  if (!nested.DeserializeExact(command.GetParam(layout.setEncryptionId)))
    nested = kxhelper::BCommand();
  return nested;
}

} // namespace HandshakeEnvelope
} // namespace Commands
} // namespace kxencrypt
