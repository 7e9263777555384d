#pragma once

#include "Core/Helper/BCommand/BCommand.h"

#include <optional>

namespace kxencrypt
{

class ICommandSymDecryptor;
class ICommandSymEncryptor;
class ICryptoHash;
class IRandomSource;

namespace Commands
{

// Multicast mode: the digest of the settings command the server applied, encrypted under the
// connection key (type 24, parameter 1).
class SetEncryptionConfirm
{
public:
  class Builder
  {
  public:
    explicit Builder(std::optional<kxhelper::BCommand> settingsCommand);
    std::optional<SetEncryptionConfirm> Build(ICryptoHash& hash, const ICommandSymEncryptor& encryptor,
                                              const IRandomSource& random) const;

  private:
    std::optional<kxhelper::BCommand> m_SettingsCommand;
  };

  static std::optional<SetEncryptionConfirm> FromBCommand(const kxhelper::BCommand& command);
  // Feeds "confirm" with its terminating zero byte, then the serialized settings command.
  static void HashSettings(ICryptoHash& hash, const kxhelper::BCommand& settingsCommand);

  bool VerifyHash(const ICommandSymDecryptor& decryptor, const IRandomSource& random, ICryptoHash& hash,
                  const kxhelper::BCommand& settingsCommand) const;
  const kxhelper::BCommand& GetBCommand() const { return m_Command; }

private:
  explicit SetEncryptionConfirm(kxhelper::BCommand command);
  kxhelper::BCommand m_Command;
};

} // namespace Commands
} // namespace kxencrypt
