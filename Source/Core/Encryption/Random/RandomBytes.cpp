#include "Core/Encryption/Random/RandomBytes.h"

#include "Core/Encryption/Random/RandomGenerator.h"
#include "Core/Encryption/Random/RandomSource.h"

namespace kxencrypt
{

kxhelper::ByteArrayTuple GetRandomBytes(uint64_t length)
{
  const RandomSource source;
  RandomGenerator generator(source);
  return generator.GetBytes(length);
}

void FillRandomBytes(unsigned char* buffer, size_t length)
{
  const RandomSource source;
  RandomGenerator generator(source);
  generator.Fill(buffer, length);
}

} // namespace kxencrypt
