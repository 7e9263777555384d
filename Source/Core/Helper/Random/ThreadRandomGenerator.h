#pragma once

#include <cstdint>
#include <functional>
#include <random>

namespace kxhelper
{

// The generator behind GetThreadRandomNumber: a minimal-standard linear congruential engine
// seeded from a random source on its first draw and again on every 1,000,001st.
class ThreadRandomGenerator
{
public:
  static constexpr uint64_t ReseedInterval = 1000001;

  explicit ThreadRandomGenerator(std::function<uint32_t()> seedSource);

  uint32_t Next(uint32_t minimum, uint32_t maximum);

  uint64_t GetCallCount() const { return m_CallCount; }
  uint64_t GetSeedCount() const { return m_SeedCount; }
  const std::minstd_rand& GetEngine() const { return m_Engine; }

private:
  void Seed();

  std::function<uint32_t()> m_SeedSource;
  std::minstd_rand m_Engine;
  uint64_t m_CallCount = 0;
  uint64_t m_SeedCount = 0;
};

} // namespace kxhelper
