#include "Core/Encryption/Handshake/SetEncryptionPayload.h"

#include "Core/Encryption/Handshake/ICommandSymDecryptor.h"
#include "Core/Encryption/Handshake/ICommandSymEncryptor.h"
#include "Core/Encryption/Handshake/MessageCodec.h"

namespace kxencrypt
{
namespace Commands
{

namespace
{
constexpr uint8_t SetEncryptionPayloadType = 22;
} // namespace

using namespace MessageCodec;

SetEncryptionPayload::Builder::Builder(std::optional<kxhelper::BCommand> settingsCommand)
  : m_SettingsCommand(std::move(settingsCommand))
{
}

std::optional<SetEncryptionPayload> SetEncryptionPayload::Builder::Build(const ICommandSymEncryptor& encryptor,
                                                                         const IRandomSource& random) const
{
  if (!m_SettingsCommand)
    return std::nullopt;
  const auto encrypted = encryptor.Encrypt(*m_SettingsCommand, random);
  if (!encrypted)
    return std::nullopt;
  kxhelper::BCommand command = NewCommand(SetEncryptionPayloadType);
  command.AddParamByteArray(1, *encrypted);
  return SetEncryptionPayload(std::move(command));
}

std::optional<SetEncryptionPayload> SetEncryptionPayload::FromBCommand(const kxhelper::BCommand& command)
{
  if (!IsOf(command, SetEncryptionPayloadType) || !command.HasParam(1))
    return std::nullopt;
  return SetEncryptionPayload(command);
}

SetEncryptionPayload::SetEncryptionPayload(kxhelper::BCommand command)
  : m_Command(std::move(command))
{
}

std::optional<kxhelper::BCommand> SetEncryptionPayload::DecryptSettings(const ICommandSymDecryptor& decryptor,
                                                                        const IRandomSource& random) const
{
  auto settings = decryptor.Decrypt(m_Command, 1, random);
  if (!settings || !(IsOf(*settings, 23) || IsOf(*settings, 25)))
    return std::nullopt;
  return settings;
}

} // namespace Commands
} // namespace kxencrypt
