#pragma once

// Where every random value of the crypto layer comes from. Components take a source so that tests
// can hand in their own; the default is RandomSource.

#include <memory>

namespace CryptoPP
{
class RandomNumberGenerator;
}

namespace kxencrypt
{

class IRandomSource
{
public:
  virtual ~IRandomSource();

  // A new generator owned by the caller. Destroying it needs the complete Crypto++ type
  // (cryptopp/cryptlib.h), which RandomGenerator's source file provides.
  virtual std::unique_ptr<CryptoPP::RandomNumberGenerator> CreateGenerator() const = 0;
};

} // namespace kxencrypt
