#pragma once

// A handle onto one generator per thread: every handle of a thread (of the same generator type)
// serves that thread from the same instance, created on the thread's first request and destroyed
// when the thread ends. Pulls in Crypto++: include it from source files only.

#include <cryptopp/cryptlib.h>

#include <memory>

namespace kxencrypt
{

template <typename Generator>
class ThreadLocalRandomNumberGenerator : public CryptoPP::RandomNumberGenerator
{
public:
  void GenerateBlock(CryptoPP::byte* output, size_t size) override { GetThreadInstance().GenerateBlock(output, size); }

  std::string AlgorithmName() const override { return "ThreadLocalRandomNumberGenerator"; }

  // This thread's instance, constructed on first use.
  static Generator& GetThreadInstance()
  {
    std::unique_ptr<Generator>& slot = Slot();
    if (!slot)
      slot.reset(new Generator());
    return *slot;
  }

  // This thread's instance when it exists, else null; never constructs one.
  static Generator* FindThreadInstance() { return Slot().get(); }

private:
  static std::unique_ptr<Generator>& Slot()
  {
    static thread_local std::unique_ptr<Generator> instance;
    return instance;
  }
};

} // namespace kxencrypt
