#include "Core/Helper/Encryption/RuntimeHelpers.h"

#include "Core/Helper/Encryption/StartSecond.h"
#include "Platform/IPP/IppCore.h"

namespace kxhelper
{

void InitializeRuntimeHelpers()
{
  SetStartSecond();
  Ipp64u features = 0;
  ippGetCpuFeatures(&features, nullptr);
  ippInit();
}

} // namespace kxhelper
