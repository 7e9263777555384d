#include "Core/Encryption/Mac/CompareMacPrefix.h"

#include <cryptopp/misc.h>

#include <algorithm>

namespace kxencrypt
{
namespace CompareMacPrefixDetail
{

constexpr uint64_t MinimumPrefix = 16;

bool Compare(const unsigned char* a, uint64_t aLength, const unsigned char* b, uint64_t bLength, uint64_t minimum)
{
  if (!a)
    aLength = 0;
  if (!b)
    bLength = 0;
  const uint64_t n = std::min(aLength, bLength);
  if (n < std::max(minimum, MinimumPrefix))
    return false;
  return CryptoPP::VerifyBufsEqual(a, b, static_cast<size_t>(n));
}

} // namespace CompareMacPrefixDetail

bool CompareMacPrefix(const kxhelper::ByteArrayTuple& a, const kxhelper::ByteArrayTuple& b, uint64_t minimum)
{
  return CompareMacPrefixDetail::Compare(a.get<1>().get(), a.get<0>(), b.get<1>().get(), b.get<0>(), minimum);
}

bool CompareMacPrefix(const kxhelper::CByteArrayWrapper& a, const kxhelper::CByteArrayWrapper& b, uint64_t minimum)
{
  return CompareMacPrefixDetail::Compare(a.GetData(), a.GetLength(), b.GetData(), b.GetLength(), minimum);
}

} // namespace kxencrypt
