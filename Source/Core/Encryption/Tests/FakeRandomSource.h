#pragma once

// A random source for known-answer tests: its generators hand out a fixed byte sequence, over
// and over, and it counts what was asked of it.

#include "Core/Encryption/Random/IRandomSource.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kxencrypttest
{

class FakeRandomSource : public kxencrypt::IRandomSource
{
public:
  // An empty pattern gives zero bytes.
  explicit FakeRandomSource(std::vector<unsigned char> pattern = {});

  std::unique_ptr<CryptoPP::RandomNumberGenerator> CreateGenerator() const override;

  int GetGeneratorCount() const { return m_State->generators; }
  uint64_t GetBytesDrawn() const { return m_State->bytesDrawn; }

  struct State
  {
    std::vector<unsigned char> pattern;
    size_t position = 0;
    int generators = 0;
    uint64_t bytesDrawn = 0;
  };

private:
  std::shared_ptr<State> m_State;
};

} // namespace kxencrypttest
