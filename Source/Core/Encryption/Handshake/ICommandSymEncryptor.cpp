#include "Core/Encryption/Handshake/ICommandSymEncryptor.h"

namespace kxencrypt
{

ICommandSymEncryptor::~ICommandSymEncryptor() = default;

} // namespace kxencrypt
