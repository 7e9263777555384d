#include "Core/Helper/StartupInformation/StartupInfo.h"

#include "Core/Helper/Carrier/OwnPortwellID.h"
#include "Core/Helper/Clock/DateTimeText.h"
#include "Core/Helper/Logging/Log.h"
#include "Core/Helper/MachineIdentity/MID.h"
#include "Core/Helper/MasterServerSelection/MasterServerSelection.h"
#include "Core/Helper/Network/HostHelpers.h"
#include "Core/Helper/Process/ProcessInfo.h"
#include "Core/Helper/Process/ProcessorFacts.h"
#include "Core/Helper/Settings/ISettings.h"
#include "Core/Helper/StartupInformation/StartupInfoOSX.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Platform/IPP/IppiVersion.h"
#include "Platform/KXSystemMonitoring/KXSystemMonitoring.h"

#include <boost/make_shared.hpp>

#include <cstring>

namespace kxhelper
{
namespace StartupInfoDetail
{
std::wstring TargetProcessorCode()
{
  const IppLibraryVersion* version = ippiGetLibVersion();
  if (!version)
    return std::wstring();
  const size_t length = strnlen(version->targetCpu, sizeof version->targetCpu);
  return kxstd::Utf8ToWString(std::string(version->targetCpu, length));
}
} // namespace StartupInfoDetail

StartupInfo::StartupInfo(boost::shared_ptr<ISettings> settings, boost::shared_ptr<MID> mid,
                         const std::wstring& levelText, const kxversion::BuildVersion& buildVersion)
  : m_Settings(std::move(settings))
  , m_MID(std::move(mid))
  , m_LevelText(levelText)
  , m_BuildVersion(buildVersion)
{
}

StartupInfo::~StartupInfo() = default;

boost::shared_ptr<StartupInfo> StartupInfo::Create(boost::shared_ptr<ISettings> settings, boost::shared_ptr<MID> mid,
                                                   const std::wstring& levelText,
                                                   const kxversion::BuildVersion& buildVersion)
{
  if (!settings)
    return {};
  return boost::make_shared<StartupInfoOSX>(std::move(settings), std::move(mid), levelText, buildVersion);
}

std::vector<StartupInfoItem> StartupInfo::GetItems() const
{
  std::vector<StartupInfoItem> items;
  items.emplace_back(L"Start:", GetCurrentTimeText(false) + GetTimeZoneText(false));
  items.emplace_back(L"Version:", m_BuildVersion.ToLongString());
  items.emplace_back(L"ID:", std::to_wstring(static_cast<uint32_t>(GetOwnPortwellID(*m_Settings, std::wstring()))));
  items.emplace_back(L"Loglevel:", m_LevelText);
  const int32_t addOnChannels = m_Settings->GetInt(L"AddOnChannels");
  if (addOnChannels > 0)
    items.emplace_back(L"AddOn-Channels:", std::to_wstring(addOnChannels));
  items.emplace_back(
      L"Server:", GetMasterServerName(m_Settings->GetInt(L"ClientID"), m_Settings->GetString(L"Gatewayname"), false));
  items.emplace_back(L"IC:", std::to_wstring(m_Settings->GetInt(L"ClientIC")));
  items.emplace_back(L"CPU:", GetProcessorTypeName());
  items.emplace_back(L"CPU extensions:", StartupInfoDetail::TargetProcessorCode());
  AddOSItem(items);
  items.emplace_back(L"IP:", GetLocalIPAddressesText(0));
  if (m_MID)
  {
    items.emplace_back(L"MID:", m_MID->GetMID());
    items.emplace_back(L"MIDv:", std::to_wstring(m_MID->GetMIDVersion()));
  }
  // Never the proxy password.
  items.emplace_back(L"Proxy-Settings:", L"Type=" + std::to_wstring(m_Settings->GetInt(L"Proxy_Type")) + L" IP=" +
                                             m_Settings->GetString(L"Proxy_IP") + L" User=" +
                                             m_Settings->GetString(L"ProxyUsername"));
  AddPlatformItems(items);
  return items;
}

void StartupInfo::AddPlatformItems(std::vector<StartupInfoItem>& items) const
{
}

void StartupInfo::AddOSItem(std::vector<StartupInfoItem>& items) const
{
  items.emplace_back(L"OS:",
                     GetOSVersionString() + (KXSystemMonitoring::isProcessor64bit() ? L" (64-bit)" : L" (32-bit)"));
}

void LogStartupInfo(boost::shared_ptr<ISettings> settings, boost::shared_ptr<MID> mid,
                    const kxversion::BuildVersion& buildVersion)
{
  const int level = GetLogLevel();
  const boost::shared_ptr<StartupInfo> info =
      StartupInfo::Create(std::move(settings), std::move(mid), GetLogLevelDescription(level), buildVersion);
  if (!info)
    return;
  const std::vector<StartupInfoItem> items = info->GetItems();

  std::wstring text = L"\n";
  for (const StartupInfoItem& item : items)
  {
    std::wstring key = item.first;
    if (key.size() < 20)
      key.append(20 - key.size(), L' ');
    text += key + item.second + L"\n";
  }
  SetLogLevel(100);
  Log(text, 100);
  SetLogLevel(level);
}

} // namespace kxhelper
