#pragma once

// A pool that mixes fresh operating-system entropy in after every 100 MiB of output. Pulls in
// Crypto++: include it from source files only.

#include <cryptopp/cryptlib.h>

#include <cstdint>

namespace kxencrypt
{

template <typename Pool>
class ReseedingRandomNumberGenerator : public CryptoPP::RandomNumberGenerator
{
public:
  static constexpr uint64_t ReseedLimit = 104857600;

  // The pool seeds itself, non-blocking, with 32 bytes.
  ReseedingRandomNumberGenerator()
    : pool(false, 32)
  {
  }

  // The limit is tested before generating, so a request that would cross it is served entirely
  // from the freshly reseeded pool and counts as the first bytes after the reseed.
  void GenerateBlock(CryptoPP::byte* output, size_t size) override
  {
    const uint64_t total = bytesSinceReseed + size;
    if (total > ReseedLimit)
    {
      bytesSinceReseed = 0;
      pool.Reseed(false, 32);
      ++reseedCount;
      bytesSinceReseed = size;
    }
    else
    {
      bytesSinceReseed = total;
    }
    pool.GenerateBlock(output, size);
  }

  std::string AlgorithmName() const override { return "ReseedingRandomNumberGenerator"; }

  uint64_t GetBytesSinceReseed() const { return bytesSinceReseed; }
  // Reseeds since construction (the seeding at construction not counted).
  uint64_t GetReseedCount() const { return reseedCount; }

private:
  Pool pool;
  uint64_t bytesSinceReseed = 0;
  uint64_t reseedCount = 0;
};

} // namespace kxencrypt
