#include "Core/Encryption/Handshake/ICommandAsymDecryptor.h"

#include "Core/Helper/BCommand/BCommand.h"

namespace kxencrypt
{

ICommandAsymDecryptor::~ICommandAsymDecryptor() = default;
ICommandAsymDecryptor::IFactory::~IFactory() = default;

} // namespace kxencrypt
