#include "Platform/Preferences/StoragePlistImport.h"

bool StoragePlistImport::hasKey(const std::string& key, const std::string& applicationID, KXPreferences::User user,
                                KXPreferences::Host host)
{
  return KXPreferences::copyValue(key, applicationID, user, host).has_value();
}

bool StoragePlistImport::storagePlistExists(const std::string& applicationID, KXPreferences::User user,
                                            KXPreferences::Host host)
{
  return KXPreferences::copyKeyList(applicationID, user, host).size() > 1;
}

bool StoragePlistImport::storagePlistImport(const std::string& target, KXPreferences::User user,
                                            KXPreferences::Host host, const std::string& leagcyName, bool force)
{
  if (storagePlistExists(target, user, host))
    return false;
  if (!force && hasKey("Always_Online", leagcyName, user, host))
    return false;
  const std::vector<std::string> keys = KXPreferences::copyKeyList(leagcyName, user, host);
  for (const std::string& key : keys)
  {
    const std::optional<KXPreferenceValue> value = KXPreferences::copyValue(key, leagcyName, user, host);
    if (!value)
      continue;
    // Stored flat; the next opening of the storage moves it into the "Temp" dictionary.
    const std::string targetKey = key == "SecurityPasswordAES" ? std::string("Temp\\SecurityPasswordExported") : key;
    KXPreferences::setValue(targetKey, value, target, user, host);
  }
  KXPreferences::synchronize(target, user, host);
  return !keys.empty();
}
