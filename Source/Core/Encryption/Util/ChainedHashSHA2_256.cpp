#include "Core/Encryption/Util/ChainedHashSHA2_256.h"

#include "Core/Encryption/Hash/CryptoHashSHA2_256.h"

namespace kxencrypt
{

namespace ChainedHashSHA2_256Detail
{
bool IsEmpty(const kxhelper::ByteArrayTuple& tuple)
{
  return tuple.get<0>() == 0 || !tuple.get<1>();
}
} // namespace ChainedHashSHA2_256Detail

kxhelper::ByteArrayTuple ChainedHashSHA2_256(const kxhelper::ByteArrayTuple& a, const kxhelper::ByteArrayTuple& b)
{
  if (ChainedHashSHA2_256Detail::IsEmpty(a) || ChainedHashSHA2_256Detail::IsEmpty(b))
    return kxhelper::ByteArrayTuple(0, boost::shared_array<unsigned char>());

  CryptoHashSHA2_256 first;
  first.Update(a);
  CryptoHashSHA2_256 second;
  second.Update(first.FinalWrapped());
  second.Update(b);
  return second.Final();
}

} // namespace kxencrypt
