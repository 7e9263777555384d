#include "Core/Encryption/SecureNetwork/ISecureNetworkReceiver.h"

namespace kxencrypt
{

ISecureNetworkReceiver::~ISecureNetworkReceiver() = default;

} // namespace kxencrypt
