#include "Core/Encryption/Handshake/ICommandCryptoFactory.h"

namespace kxencrypt
{

ICommandCryptoFactory::~ICommandCryptoFactory() = default;

} // namespace kxencrypt
