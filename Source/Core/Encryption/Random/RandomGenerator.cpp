#include "Core/Encryption/Random/RandomGenerator.h"

#include "Core/Encryption/Random/IRandomSource.h"

#include <cryptopp/cryptlib.h>
#include <cryptopp/integer.h>

namespace kxencrypt
{

RandomGenerator::RandomGenerator(const IRandomSource& source)
  : generator(source.CreateGenerator())
{
}

RandomGenerator::~RandomGenerator() = default;

kxhelper::ByteArrayTuple RandomGenerator::GetBytes(uint64_t length)
{
  kxhelper::ByteArrayTuple bytes = kxhelper::MakeByteArrayTuple(length);
  if (length != 0)
    generator->GenerateBlock(bytes.get<1>().get(), static_cast<size_t>(length));
  return bytes;
}

void RandomGenerator::Fill(unsigned char* buffer, size_t length)
{
  if (length != 0)
    generator->GenerateBlock(buffer, length);
}

uint64_t RandomGenerator::GetNumber(uint64_t maximum)
{
  unsigned char encoded[8];
  for (int i = 0; i < 8; ++i)
    encoded[i] = static_cast<unsigned char>(maximum >> (56 - 8 * i));
  const CryptoPP::Integer max(encoded, sizeof(encoded), CryptoPP::Integer::UNSIGNED);
  const CryptoPP::Integer drawn(*generator, CryptoPP::Integer::Zero(), max);
  drawn.Encode(encoded, sizeof(encoded), CryptoPP::Integer::UNSIGNED);
  uint64_t value = 0;
  for (unsigned char byte : encoded)
    value = (value << 8) | byte;
  return value;
}

} // namespace kxencrypt
