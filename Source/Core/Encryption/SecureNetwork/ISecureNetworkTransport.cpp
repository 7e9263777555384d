#include "Core/Encryption/SecureNetwork/ISecureNetworkTransport.h"

namespace kxencrypt
{

ISecureNetworkTransport::~ISecureNetworkTransport() = default;

} // namespace kxencrypt
