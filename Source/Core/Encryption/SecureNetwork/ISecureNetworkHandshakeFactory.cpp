#include "Core/Encryption/SecureNetwork/ISecureNetworkHandshakeFactory.h"

namespace kxencrypt
{

ISecureNetworkHandshakeFactory::~ISecureNetworkHandshakeFactory() = default;

} // namespace kxencrypt
