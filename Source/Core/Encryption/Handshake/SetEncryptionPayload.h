#pragma once

#include "Core/Helper/BCommand/BCommand.h"

#include <optional>

namespace kxencrypt
{

class ICommandSymDecryptor;
class ICommandSymEncryptor;
class IRandomSource;

namespace Commands
{

// Multicast mode: the settings command of meeting-key derivation (class 15, type 23 or 25),
// encrypted under the connection key (type 22, parameter 1). The settings command is opaque
// here; the multicast handshake makes it from its settings and reads them back from it.
class SetEncryptionPayload
{
public:
  class Builder
  {
  public:
    explicit Builder(std::optional<kxhelper::BCommand> settingsCommand);
    std::optional<SetEncryptionPayload> Build(const ICommandSymEncryptor& encryptor, const IRandomSource& random) const;

  private:
    std::optional<kxhelper::BCommand> m_SettingsCommand;
  };

  static std::optional<SetEncryptionPayload> FromBCommand(const kxhelper::BCommand& command);

  // The settings command (class 15, type 23 or 25); empty when it does not decrypt or is another.
  std::optional<kxhelper::BCommand> DecryptSettings(const ICommandSymDecryptor& decryptor,
                                                    const IRandomSource& random) const;
  const kxhelper::BCommand& GetBCommand() const { return m_Command; }

private:
  explicit SetEncryptionPayload(kxhelper::BCommand command);
  kxhelper::BCommand m_Command;
};

} // namespace Commands
} // namespace kxencrypt
