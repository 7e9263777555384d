#include "Core/Helper/Random/RandomNumber.h"

#include "Core/Helper/Random/KXAutoSeededRandomPool.h"
#include "Core/Helper/Random/ThreadRandomGenerator.h"

#include <memory>
#include <random>

namespace kxhelper
{

uint32_t GetRandomNumber(uint32_t minimum, uint32_t maximum)
{
  KXAutoSeededRandomPool pool(false, 32);
  return pool.GenerateWord32(minimum, maximum);
}

uint32_t GetThreadRandomNumber(uint32_t minimum, uint32_t maximum)
{
  // Created on the thread's first call, destroyed when the thread ends.
  thread_local std::unique_ptr<std::random_device> device;
  thread_local std::unique_ptr<ThreadRandomGenerator> generator;
  if (!generator)
  {
    device = std::make_unique<std::random_device>("/dev/urandom");
    std::random_device* source = device.get();
    generator = std::make_unique<ThreadRandomGenerator>([source] { return static_cast<uint32_t>((*source)()); });
  }
  return generator->Next(minimum, maximum);
}

} // namespace kxhelper
