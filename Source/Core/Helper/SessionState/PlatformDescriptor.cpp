#include "Core/Helper/SessionState/PlatformDescriptor.h"

#include <vector>

namespace kxsystem
{

void GetPlatformDescriptor(PlatformDescriptor& descriptor)
{
  descriptor.value = 2;
}

kxhelper::ByteArrayTuple PlatformDescriptorToByteArray(const PlatformDescriptor& descriptor)
{
  return kxhelper::MakeByteArrayTuple(std::vector<unsigned char>{descriptor.value});
}

} // namespace kxsystem
