#include "Core/Encryption/Handshake/ICommandCertificateVerifier.h"

namespace kxencrypt
{

ICommandCertificateVerifier::~ICommandCertificateVerifier() = default;

} // namespace kxencrypt
