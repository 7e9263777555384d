#include "Core/Encryption/SecureNetwork/ISecureNetworkEncryptionFactory.h"

namespace kxencrypt
{

ISecureNetworkEncryptionFactory::~ISecureNetworkEncryptionFactory() = default;

} // namespace kxencrypt
