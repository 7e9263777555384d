#pragma once

// The one-byte platform descriptor the account login sends.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>

namespace kxsystem
{

struct PlatformDescriptor
{
  uint8_t value = 0;
};

void GetPlatformDescriptor(PlatformDescriptor& descriptor);
kxhelper::ByteArrayTuple PlatformDescriptorToByteArray(const PlatformDescriptor& descriptor);

} // namespace kxsystem
