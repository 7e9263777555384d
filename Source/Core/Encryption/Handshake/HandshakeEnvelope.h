#pragma once

// What ClientHandshake and ServerHandshake share: a command carrying a switch command under the
// connection key, a finish as a hybrid envelope and an optional nested multicast command. The two
// differ only in their ids, types and log texts.

#include "Core/Helper/BCommand/BCommand.h"

#include <cstdint>
#include <optional>

namespace kxencrypt
{

class ICommandAsymDecryptor;
class ICommandAsymEncryptor;
class ICommandSymDecryptor;
class ICommandSymEncryptor;
class IRandomSource;

namespace Commands
{
namespace HandshakeEnvelope
{

struct Layout
{
  uint8_t type;
  uint8_t switchType;
  uint8_t switchId;
  uint8_t dataId;
  uint8_t keyId;
  uint8_t setEncryptionId;
  const wchar_t* buildFailed;
  const wchar_t* invalidType;
  const wchar_t* payloadDecryptionFailed;
  const wchar_t* switchDecryptionFailed;
  const wchar_t* invalidSwitchType;
  const wchar_t* serialNumberMissing;
};

// The command with the encrypted switch, the envelope and the nested command added.
std::optional<kxhelper::BCommand> Seal(const Layout& layout, const kxhelper::BCommand& command,
                                       const kxhelper::BCommand& switchCommand, const kxhelper::BCommand& finish,
                                       const std::optional<kxhelper::BCommand>& setEncryption,
                                       const ICommandAsymEncryptor& asymmetricEncryptor,
                                       const ICommandSymEncryptor& symmetricEncryptor, const IRandomSource& random);

bool CheckType(const Layout& layout, const kxhelper::BCommand& command);

std::optional<kxhelper::BCommand> DecryptEnvelope(const Layout& layout, const kxhelper::BCommand& command,
                                                  const ICommandAsymDecryptor& asymmetricDecryptor,
                                                  const IRandomSource& random);

std::optional<uint32_t> DecryptStartSerialNumber(const Layout& layout, const kxhelper::BCommand& command,
                                                 const ICommandSymDecryptor& symmetricDecryptor,
                                                 const IRandomSource& random);

// The nested command, or an empty one when it is missing or does not parse exactly.
kxhelper::BCommand NestedCommand(const Layout& layout, const kxhelper::BCommand& command);

} // namespace HandshakeEnvelope
} // namespace Commands
} // namespace kxencrypt
