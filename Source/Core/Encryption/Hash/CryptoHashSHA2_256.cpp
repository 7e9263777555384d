#include "Core/Encryption/Hash/CryptoHashSHA2_256.h"

#include <cryptopp/sha.h>

namespace kxencrypt
{

CryptoHashSHA2_256::CryptoHashSHA2_256()
  : CryptoHash(std::make_unique<CryptoPP::SHA256>())
{
}

} // namespace kxencrypt
