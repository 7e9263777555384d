#pragma once

// Types and status codes of our stand-in for the imaging kit's C interface. Only what the callers
// of this code base use is here; the values are our own.

#include <cstdint>

typedef std::uint8_t Ipp8u;
typedef std::int32_t Ipp32s;
typedef std::uint32_t Ipp32u;
typedef std::uint64_t Ipp64u;

typedef int IppStatus;

enum : IppStatus
{
  ippStsNoErr = 0,
  ippStsSizeErr = -6,
  ippStsNullPtrErr = -8,
};
