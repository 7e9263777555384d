#include "Core/Encryption/Random/RandomSource.h"

#include "Core/Encryption/Random/ReseedingRandomNumberGenerator.h"
#include "Core/Encryption/Random/ThreadLocalRandomNumberGenerator.h"

#include <cryptopp/osrng.h>

namespace kxencrypt
{

std::unique_ptr<CryptoPP::RandomNumberGenerator> RandomSource::CreateGenerator() const
{
  return std::make_unique<
      ThreadLocalRandomNumberGenerator<ReseedingRandomNumberGenerator<CryptoPP::AutoSeededRandomPool>>>();
}

} // namespace kxencrypt
