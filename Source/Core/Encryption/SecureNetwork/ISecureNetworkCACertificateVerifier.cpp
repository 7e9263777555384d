#include "Core/Encryption/SecureNetwork/ISecureNetworkCACertificateVerifier.h"

namespace kxencrypt
{

ISecureNetworkCACertificateVerifier::~ISecureNetworkCACertificateVerifier() = default;

} // namespace kxencrypt
