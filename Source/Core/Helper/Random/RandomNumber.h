#pragma once

#include <cstdint>

namespace kxhelper
{

// A number in [minimum, maximum] (both inclusive) from a freshly seeded cryptographic pool:
// for identifiers and values that must not be guessed. Throws CryptoPP::OS_RNG_Err when the
// operating system's random source fails.
uint32_t GetRandomNumber(uint32_t minimum, uint32_t maximum);

// A number in [minimum, maximum] (both inclusive) from this thread's fast generator: for values
// that only have to be spread. Throws std::system_error (or std::runtime_error) when the
// thread's random device cannot be opened.
uint32_t GetThreadRandomNumber(uint32_t minimum, uint32_t maximum);

} // namespace kxhelper
