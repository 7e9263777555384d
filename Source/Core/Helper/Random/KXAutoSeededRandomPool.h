#pragma once

// A cryptographic random pool seeded from the operating system. Include this only in .cpp files
// that already work with Crypto++: it pulls in the pool's base class. Code that needs a single
// number uses GetRandomNumber (RandomNumber.h) instead.

#include <cryptopp/randpool.h>

namespace kxhelper
{

class KXAutoSeededRandomPool : public CryptoPP::RandomPool
{
public:
  // Fills seedSize bytes from the operating system's source (the blocking one when asked) into
  // the pool. Throws CryptoPP::OS_RNG_Err when that source cannot be read.
  explicit KXAutoSeededRandomPool(bool blocking = false, unsigned int seedSize = 32);
};

} // namespace kxhelper
