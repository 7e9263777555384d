#include "Core/Encryption/SecureNetwork/IHandshake.h"

namespace kxencrypt
{

IHandshake::~IHandshake() = default;

} // namespace kxencrypt
