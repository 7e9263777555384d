#pragma once

#include "Core/Encryption/Handshake/HashFactory.h"

namespace kxencrypt
{

template <typename Hash>
class HashFactoryTemplate : public HashFactory
{
public:
  boost::shared_ptr<ICryptoHash> CreateHash() const override;
};

class CryptoHashSHA2_256;
class CryptoHashSHA2_512;

extern template class HashFactoryTemplate<CryptoHashSHA2_256>;
extern template class HashFactoryTemplate<CryptoHashSHA2_512>;

} // namespace kxencrypt
