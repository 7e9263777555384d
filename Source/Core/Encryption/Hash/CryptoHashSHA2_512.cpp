#include "Core/Encryption/Hash/CryptoHashSHA2_512.h"

#include <cryptopp/sha.h>

namespace kxencrypt
{

CryptoHashSHA2_512::CryptoHashSHA2_512()
  : CryptoHash(std::make_unique<CryptoPP::SHA512>())
{
}

} // namespace kxencrypt
