#include "Core/Encryption/SecureNetwork/SecureNetworkContextKeys.h"

namespace kxencrypt
{

const ContextKey<uint32_t> LocalIdKey;
const ContextKey<uint32_t> TargetIdKey;
const ContextKey<SecureNetworkClientAuthentication> ClientAuthenticationKey;

} // namespace kxencrypt
