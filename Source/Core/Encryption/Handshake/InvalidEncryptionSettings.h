#pragma once

#include "Core/Encryption/Handshake/IEncryptionSettings.h"

namespace kxencrypt
{

// The settings of a handshake that has not finished (or has failed).
class InvalidEncryptionSettings : public IEncryptionSettings
{
public:
  EncryptionSettingsType GetType() const override;
};

} // namespace kxencrypt
