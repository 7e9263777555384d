#pragma once

#include "Platform/Preferences/KXPreferences.h"

#include <string>

// Carries the settings of an older product generation into a new preference domain.
class StoragePlistImport
{
public:
  // Whether the domain holds a value under the key.
  static bool hasKey(const std::string& key, const std::string& applicationID, KXPreferences::User user,
                     KXPreferences::Host host);
  // Whether the domain holds more than one key.
  static bool storagePlistExists(const std::string& applicationID, KXPreferences::User user, KXPreferences::Host host);
  // Copies every key of the legacy domain into the target, unless the target already holds
  // settings or (without force) the legacy domain belongs to an always-online installation.
  // "SecurityPasswordAES" arrives as "Temp\SecurityPasswordExported". True when the legacy domain
  // listed at least one key.
  static bool storagePlistImport(const std::string& target, KXPreferences::User user, KXPreferences::Host host,
                                 const std::string& leagcyName, bool force);
};
