#pragma once

#include "Core/Encryption/Handshake/EncryptionSettingsType.h"

#include <boost/enable_shared_from_this.hpp>

namespace kxencrypt
{

// Immutable settings, always held by a shared pointer to const. Read GetType first, then treat
// the object as the class of that type.
class IEncryptionSettings : public boost::enable_shared_from_this<IEncryptionSettings>
{
public:
  virtual ~IEncryptionSettings();
  virtual EncryptionSettingsType GetType() const = 0;
};

} // namespace kxencrypt
