#include "Core/Encryption/Handshake/ICommandAsymEncryptor.h"

namespace kxencrypt
{

ICommandAsymEncryptor::~ICommandAsymEncryptor() = default;
ICommandAsymEncryptor::IFactory::~IFactory() = default;

} // namespace kxencrypt
