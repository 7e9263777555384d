#include "Core/Helper/MachineIdentity/MIDSystemInformationOSX.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Platform/KXSystemMonitoring/KXHardwareInfo.h"

#include <boost/make_shared.hpp>

namespace kxhelper
{

std::wstring MIDSystemInformationOSX::GetPlatformSerialNumber()
{
  std::string serial;
  std::string reason;
  if (!KXHardwareInfo::platformSerialNumber(serial, reason))
  {
    LogF(200, L"MIDSystemInformationOSX::GetPlatformSerialNumber: no serial number (%1%), using 12345678",
         kxstd::Utf8ToWString(reason));
    return L"12345678";
  }
  return kxstd::Utf8ToWString(serial);
}

boost::shared_ptr<IMIDSystemInformation> CreateMIDSystemInformation()
{
  return boost::make_shared<MIDSystemInformationOSX>();
}

} // namespace kxhelper
