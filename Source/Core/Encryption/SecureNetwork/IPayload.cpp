#include "Core/Encryption/SecureNetwork/IPayload.h"

namespace kxencrypt
{

IPayloadVisitor::~IPayloadVisitor() = default;
IPayload::~IPayload() = default;

} // namespace kxencrypt
