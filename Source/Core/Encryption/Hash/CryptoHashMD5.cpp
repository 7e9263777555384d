#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include "Core/Encryption/Hash/CryptoHashMD5.h"

#include <cryptopp/md5.h>

namespace kxencrypt
{
namespace broken
{

CryptoHashMD5::CryptoHashMD5()
  : CryptoHash(std::make_unique<CryptoPP::Weak1::MD5>())
{
}

} // namespace broken
} // namespace kxencrypt
