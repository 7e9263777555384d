#include "Core/Encryption/Handshake/HashFactory.h"

namespace kxencrypt
{

HashFactory::~HashFactory() = default;

} // namespace kxencrypt
