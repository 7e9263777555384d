#pragma once

#include "Core/Helper/ByteArray/CByteArrayWrapper.h"

#include <cstdint>

namespace kxencrypt
{

// A salted password hash as stored.
struct PasswordHash
{
  kxhelper::CByteArrayWrapper hash;
  kxhelper::CByteArrayWrapper salt;
  uint32_t iterations = 0;
};

} // namespace kxencrypt
