#pragma once

// Owns one generator handle from a source and offers what the rest of the system draws: bytes
// into a new array, bytes into a buffer, a uniform number up to a maximum.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace CryptoPP
{
class RandomNumberGenerator;
}

namespace kxencrypt
{

class IRandomSource;

class RandomGenerator
{
public:
  explicit RandomGenerator(const IRandomSource& source);
  ~RandomGenerator();
  RandomGenerator(const RandomGenerator&) = delete;
  RandomGenerator& operator=(const RandomGenerator&) = delete;

  // length random bytes in a new buffer (none for 0).
  kxhelper::ByteArrayTuple GetBytes(uint64_t length);
  void Fill(unsigned char* buffer, size_t length);
  // Uniform over [0, maximum], both inclusive.
  uint64_t GetNumber(uint64_t maximum);

  // For code that drives Crypto++ itself (key generation, OAEP, PSS).
  CryptoPP::RandomNumberGenerator& GetGenerator() { return *generator; }

private:
  std::unique_ptr<CryptoPP::RandomNumberGenerator> generator;
};

} // namespace kxencrypt
