#include "Core/Encryption/Handshake/ICommandSymDecryptor.h"

#include "Core/Helper/BCommand/BCommand.h"

namespace kxencrypt
{

ICommandSymDecryptor::~ICommandSymDecryptor() = default;

} // namespace kxencrypt
