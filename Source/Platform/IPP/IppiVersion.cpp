#include "Platform/IPP/IppiVersion.h"

#include "Platform/IPP/IppCore.h"

#include <cstring>

namespace IppiVersionDetail
{

IppLibraryVersion MakeVersion()
{
  IppLibraryVersion version{};
  version.major = 1;
  version.minor = 0;
  version.majorBuild = 0;
  version.build = 0;
  const char* variant = ippSelectedCpuVariant();
  // Zero-initialised above, so the last byte stays the terminator.
  std::strncpy(version.targetCpu, variant, sizeof version.targetCpu - 1);
  version.Name = "Zelio IPP stand-in";
  version.Version = "1.0.0 (Zelio stand-in)";
  version.BuildDate = "";
  return version;
}

} // namespace IppiVersionDetail

const IppLibraryVersion* ippiGetLibVersion()
{
  static const IppLibraryVersion version = IppiVersionDetail::MakeVersion();
  return &version;
}
