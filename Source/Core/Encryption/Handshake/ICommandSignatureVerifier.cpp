#include "Core/Encryption/Handshake/ICommandSignatureVerifier.h"

namespace kxencrypt
{

ICommandSignatureVerifier::~ICommandSignatureVerifier() = default;
ICommandSignatureVerifier::IFactory::~IFactory() = default;

} // namespace kxencrypt
