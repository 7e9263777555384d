#pragma once

#include <memory>

namespace kxhelper
{
class CByteArrayWrapper;
}

namespace kxencrypt
{

class IRevocationCheckResult;

// Turns received bytes into a revocation check result; the secure network's certificate manager
// is given this factory.
std::unique_ptr<IRevocationCheckResult> CreateRevocationCheckResult(const kxhelper::CByteArrayWrapper& serialized);

} // namespace kxencrypt
