#include "Core/Encryption/SecureNetwork/ISecureNetworkCommandMux.h"

namespace kxencrypt
{

ISecureNetworkCommandMux::~ISecureNetworkCommandMux() = default;

} // namespace kxencrypt
