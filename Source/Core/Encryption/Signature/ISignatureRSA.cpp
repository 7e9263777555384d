#include "Core/Encryption/Signature/ISignatureRSA.h"

namespace kxencrypt
{

ISignatureRSA::~ISignatureRSA() = default;

} // namespace kxencrypt
