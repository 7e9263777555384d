#pragma once

#include "Core/Helper/Settings/StoragePlistBase.h"

#include <memory>
#include <optional>
#include <string>

namespace kxhelper
{

// The property-list storage of the process: picks user, host and domain for the scope and the
// process (root, agent or ordinary user), and imports the settings of older product generations
// into an empty domain once (never in the Zelio edition).
class StoragePlistOSX : public StoragePlistBase
{
public:
  // user: AnyUser for the machine settings, CurrentUser for the user settings. An empty or absent
  // application identifier picks the settings domain of the scope (and allows the import).
  static std::shared_ptr<StoragePlistOSX> Create(KXPreferences::User user,
                                                 const std::optional<std::string>& applicationID, bool noImport);

  StoragePlistOSX(const std::string& applicationID, KXPreferences::User user, KXPreferences::Host host);
  ~StoragePlistOSX() override;
};

} // namespace kxhelper
