#include "Core/Encryption/Handshake/InvalidEncryptionSettings.h"

namespace kxencrypt
{

EncryptionSettingsType InvalidEncryptionSettings::GetType() const
{
  return EncryptionSettingsType::Invalid;
}

} // namespace kxencrypt
