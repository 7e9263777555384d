#pragma once

#include "Core/Helper/Version/BuildVersion.h"

#include <boost/core/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <utility>
#include <vector>

namespace kxhelper
{

class ISettings;
class MID;

using StartupInfoItem = std::pair<std::wstring, std::wstring>;

// The facts about the process that the log header lists, read when the items are asked for.
class StartupInfo : private boost::noncopyable
{
public:
  StartupInfo(boost::shared_ptr<ISettings> settings, boost::shared_ptr<MID> mid, const std::wstring& levelText,
              const kxversion::BuildVersion& buildVersion);
  virtual ~StartupInfo();

  // The platform's start-up information; empty without settings.
  static boost::shared_ptr<StartupInfo> Create(boost::shared_ptr<ISettings> settings, boost::shared_ptr<MID> mid,
                                               const std::wstring& levelText,
                                               const kxversion::BuildVersion& buildVersion);

  // Throws MIDHistoryNotFoundException when the MID's current version has no text.
  std::vector<StartupInfoItem> GetItems() const;

  virtual void AddPlatformItems(std::vector<StartupInfoItem>& items) const;
  virtual void AddOSItem(std::vector<StartupInfoItem>& items) const;

private:
  boost::shared_ptr<ISettings> m_Settings;
  boost::shared_ptr<MID> m_MID;
  std::wstring m_LevelText;
  kxversion::BuildVersion m_BuildVersion;
};

// Writes the start-up information as one level-100 block, whatever the current threshold.
void LogStartupInfo(boost::shared_ptr<ISettings> settings, boost::shared_ptr<MID> mid,
                    const kxversion::BuildVersion& buildVersion);

} // namespace kxhelper
