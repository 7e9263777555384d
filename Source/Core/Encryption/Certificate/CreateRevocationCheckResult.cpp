#include "Core/Encryption/Certificate/CreateRevocationCheckResult.h"

#include "Core/Encryption/Certificate/RevocationCheckResult.h"

namespace kxencrypt
{

std::unique_ptr<IRevocationCheckResult> CreateRevocationCheckResult(const kxhelper::CByteArrayWrapper& serialized)
{
  return std::make_unique<RevocationCheckResult>(serialized);
}

} // namespace kxencrypt
