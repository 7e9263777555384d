#pragma once

// The RSA test keys of Tests/Data/Keys (made once by make-test-keys.sh), loaded as key objects.

#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/Tests/CryptoTestHelpers.h"

#include <boost/make_shared.hpp>

#include <string>

namespace kxencrypttest
{

inline boost::shared_ptr<kxencrypt::CryptoKeyRSA> LoadRsaKey(const std::string& name, bool publicOnly = false)
{
  return boost::make_shared<kxencrypt::CryptoKeyRSA>(
      ReadTestData("Keys/" + name + (publicOnly ? ".public.packed" : ".packed")), kxencrypt::RandomSource());
}

// A public key of the master-key kind (type 5): no secret, wrapping, never exported.
class MasterKindKey : public kxencrypt::CryptoKeyRSA
{
public:
  explicit MasterKindKey(const kxencrypt::CryptoKeyRSA& from);
};

} // namespace kxencrypttest
