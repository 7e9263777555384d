#include "Core/Helper/StartupInformation/RuntimeHelpers.h"

#include "Core/Helper/StartupInformation/StartSecond.h"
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
