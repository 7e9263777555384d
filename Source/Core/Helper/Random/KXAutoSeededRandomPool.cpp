#include "Core/Helper/Random/KXAutoSeededRandomPool.h"

#include <cryptopp/osrng.h>
#include <cryptopp/secblock.h>

namespace kxhelper
{

KXAutoSeededRandomPool::KXAutoSeededRandomPool(bool blocking, unsigned int seedSize)
{
  // SecByteBlock wipes the seed when it goes.
  CryptoPP::SecByteBlock seed(seedSize);
  if (seedSize != 0)
    CryptoPP::OS_GenerateRandomBlock(blocking, seed, seed.size());
  IncorporateEntropy(seed, seed.size());
}

} // namespace kxhelper
