#include "Core/Helper/Settings/CreateStorageInterface.h"

#include "Core/Helper/Settings/StoragePlistOSX.h"

namespace kxhelper
{

std::shared_ptr<StorageInterface> CreateStorageInterface(int32_t scope, bool noImport)
{
  return StoragePlistOSX::Create(scope == 2 ? KXPreferences::User::CurrentUser : KXPreferences::User::AnyUser,
                                 std::nullopt, noImport);
}

} // namespace kxhelper
