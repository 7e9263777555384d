#include "Core/Encryption/SecureNetwork/ISecureNetworkConnectionFactory.h"

namespace kxencrypt
{

ISecureNetworkConnectionFactory::~ISecureNetworkConnectionFactory() = default;

} // namespace kxencrypt
