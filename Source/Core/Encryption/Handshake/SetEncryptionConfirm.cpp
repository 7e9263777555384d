#include "Core/Encryption/Handshake/SetEncryptionConfirm.h"

#include "Core/Encryption/Handshake/ICommandSymDecryptor.h"
#include "Core/Encryption/Handshake/ICommandSymEncryptor.h"
#include "Core/Encryption/Handshake/MessageCodec.h"
#include "Core/Encryption/Hash/ICryptoHash.h"
#include "Core/Helper/Logging/LogFormat.h"

namespace kxencrypt
{
namespace Commands
{

namespace
{
constexpr uint8_t SetEncryptionConfirmType = 24;
} // namespace

using namespace MessageCodec;

SetEncryptionConfirm::Builder::Builder(std::optional<kxhelper::BCommand> settingsCommand)
  : m_SettingsCommand(std::move(settingsCommand))
{
}

std::optional<SetEncryptionConfirm> SetEncryptionConfirm::Builder::Build(ICryptoHash& hash,
                                                                         const ICommandSymEncryptor& encryptor,
                                                                         const IRandomSource& random) const
{
  if (!m_SettingsCommand)
    return std::nullopt;
  HashSettings(hash, *m_SettingsCommand);
  const auto encrypted = encryptor.Encrypt(hash.Final(), random);
  if (!encrypted)
    return std::nullopt;
  kxhelper::BCommand command = NewCommand(SetEncryptionConfirmType);
  command.AddParamByteArray(1, *encrypted);
  return SetEncryptionConfirm(std::move(command));
}

std::optional<SetEncryptionConfirm> SetEncryptionConfirm::FromBCommand(const kxhelper::BCommand& command)
{
  if (!IsOf(command, SetEncryptionConfirmType) || !command.HasParam(1))
    return std::nullopt;
  return SetEncryptionConfirm(command);
}

void SetEncryptionConfirm::HashSettings(ICryptoHash& hash, const kxhelper::BCommand& settingsCommand)
{
  hash.Update(kxhelper::MakeByteArrayTuple("confirm", 8));
  hash.Update(settingsCommand.Serialize());
}

SetEncryptionConfirm::SetEncryptionConfirm(kxhelper::BCommand command)
  : m_Command(std::move(command))
{
}

bool SetEncryptionConfirm::VerifyHash(const ICommandSymDecryptor& decryptor, const IRandomSource& random,
                                      ICryptoHash& hash, const kxhelper::BCommand& settingsCommand) const
{
  const auto digest = decryptor.Decrypt(m_Command.GetParam(1), random);
  if (!digest)
  {
    kxhelper::LogF(200, L"SetEncryptionConfirm::VerifyHash: Hash decryption failed");
    return false;
  }
  HashSettings(hash, settingsCommand);
  return hash.Verify(*digest);
}

} // namespace Commands
} // namespace kxencrypt
