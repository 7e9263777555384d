#include "Core/Encryption/Handshake/HashFactoryTemplate.h"

#include "Core/Encryption/Hash/CryptoHashSHA2_256.h"
#include "Core/Encryption/Hash/CryptoHashSHA2_512.h"

#include <boost/make_shared.hpp>

namespace kxencrypt
{

template <typename Hash>
boost::shared_ptr<ICryptoHash> HashFactoryTemplate<Hash>::CreateHash() const
{
  return boost::make_shared<Hash>();
}

template class HashFactoryTemplate<CryptoHashSHA2_256>;
template class HashFactoryTemplate<CryptoHashSHA2_512>;

} // namespace kxencrypt
