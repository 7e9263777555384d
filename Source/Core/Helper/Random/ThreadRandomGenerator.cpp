#include "Core/Helper/Random/ThreadRandomGenerator.h"

#include <utility>

namespace kxhelper
{

ThreadRandomGenerator::ThreadRandomGenerator(std::function<uint32_t()> seedSource)
  : m_SeedSource(std::move(seedSource))
{
}

void ThreadRandomGenerator::Seed()
{
  // The engine keeps the value modulo 2^31 - 1, and 1 in place of 0.
  m_Engine.seed(m_SeedSource());
  ++m_SeedCount;
}

uint32_t ThreadRandomGenerator::Next(uint32_t minimum, uint32_t maximum)
{
  if (m_SeedCount == 0)
    Seed();
  if (++m_CallCount == ReseedInterval)
  {
    m_CallCount = 0;
    Seed();
  }
  std::uniform_int_distribution<uint32_t> distribution(minimum, maximum);
  return distribution(m_Engine);
}

} // namespace kxhelper
