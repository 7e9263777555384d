#include "Core/Encryption/Handshake/IEncryptionSettings.h"

namespace kxencrypt
{

IEncryptionSettings::~IEncryptionSettings() = default;

} // namespace kxencrypt
