#include "Core/Helper/Version/ProtocolVersion.h"

namespace kxhelper
{

int GetProtocolVersionLow()
{
  return 2;
}
int GetProtocolVersion()
{
  return 41;
}
int GetLanEncryptionMinVersion()
{
  return 33;
}
int GetLargeHeaderMinVersion()
{
  return 35;
}
int GetIdentifyExtensionMinVersion()
{
  return 37;
}
int GetVersion39Threshold()
{
  return 39;
}
int GetIdentifyFlagsMinVersion()
{
  return 41;
}

} // namespace kxhelper
