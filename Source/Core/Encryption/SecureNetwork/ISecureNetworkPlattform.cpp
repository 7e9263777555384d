#include "Core/Encryption/SecureNetwork/ISecureNetworkPlattform.h"

namespace kxencrypt
{

ISecureNetworkPlattform::~ISecureNetworkPlattform() = default;

} // namespace kxencrypt
