#include "Core/Helper/Encryption/RsaPublicKeyLimits.h"

#include <cryptopp/integer.h>

namespace kxhelper
{

RsaPublicKeyLimits::Result RsaPublicKeyLimits::Check(const CryptoPP::Integer& modulus,
                                                     const CryptoPP::Integer& publicExponent)
{
  const unsigned int bits = modulus.BitCount();
  if (bits < MinModulusBits)
    return Result::TooShort;
  if (bits > MaxModulusBits || (bits > SmallModulusBits && publicExponent.BitCount() > MaxLargeKeyExponentBits))
    return Result::TooLarge;
  return Result::Accepted;
}

} // namespace kxhelper
