#pragma once

#include "Core/Encryption/Random/IRandomSource.h"

namespace kxencrypt
{

// The default source: hands out handles onto this thread's reseeding pool
// (ThreadLocalRandomNumberGenerator<ReseedingRandomNumberGenerator<AutoSeededRandomPool>>).
// Stateless and cheap; create one on the stack wherever a default source is wanted.
class RandomSource : public IRandomSource
{
public:
  std::unique_ptr<CryptoPP::RandomNumberGenerator> CreateGenerator() const override;
};

} // namespace kxencrypt
