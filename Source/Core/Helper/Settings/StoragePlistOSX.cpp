#include "Core/Helper/Settings/StoragePlistOSX.h"

#include "Core/Helper/Edition/Edition.h"
#include "Core/Helper/Process/ProcessInfo.h"
#include "Core/Helper/Settings/SettingsDomainDefinitions.h"

#include "Platform/Preferences/StoragePlistImport.h"

namespace kxhelper
{

StoragePlistOSX::StoragePlistOSX(const std::string& applicationID, KXPreferences::User user, KXPreferences::Host host)
  : StoragePlistBase(applicationID, user, host)
{
}

StoragePlistOSX::~StoragePlistOSX() = default;

std::shared_ptr<StoragePlistOSX> StoragePlistOSX::Create(KXPreferences::User user,
                                                         const std::optional<std::string>& applicationID, bool noImport)
{
  using User = KXPreferences::User;
  using Host = KXPreferences::Host;
  User storageUser = User::CurrentUser;
  Host host = Host::AnyHost;
  std::string domain;
  std::string newerLegacy, olderLegacy;
  bool force = false;
  if (user == User::AnyUser && (IsProcessOwnerRootUser() || IsAgent()))
  {
    // Root and the agent keep the machine settings in the any-user domain of this host.
    storageUser = User::AnyUser;
    host = Host::CurrentHost;
    domain = SettingsDomainDefinitions::settingsPListName();
    newerLegacy = SettingsDomainDefinitions::settingsPListLegacyKX10Name();
    olderLegacy = SettingsDomainDefinitions::settingsPListLegacyKX9Name();
    force = true;
  }
  else if (user == User::AnyUser)
  {
    // An ordinary user process keeps them in a ".Machine" domain of its own user.
    domain = SettingsDomainDefinitions::settingsPListMachineName();
    newerLegacy = SettingsDomainDefinitions::settingsPListLegacyKX10MachineName();
    olderLegacy = SettingsDomainDefinitions::settingsPListLegacyKX9MachineName();
  }
  else
  {
    domain = SettingsDomainDefinitions::settingsPListName();
    newerLegacy = SettingsDomainDefinitions::settingsPListLegacyKX10Name();
    olderLegacy = SettingsDomainDefinitions::settingsPListLegacyKX9Name();
  }

  const bool ownDomain = applicationID && !applicationID->empty();
  if (ownDomain)
    domain = *applicationID;
  else if (!noImport && !Edition::IsZelioEdition() && KXPreferences::copyKeyList(domain, storageUser, host).empty())
  {
    if (!StoragePlistImport::storagePlistImport(domain, storageUser, host, newerLegacy, force))
      StoragePlistImport::storagePlistImport(domain, storageUser, host, olderLegacy, force);
  }
  return std::make_shared<StoragePlistOSX>(domain, storageUser, host);
}

} // namespace kxhelper
