#pragma once

#include <cstdint>
#include <memory>

namespace kxhelper
{

class StorageInterface;

// Scope 2: the current user's settings storage; any other scope: the machine (any-user) storage.
std::shared_ptr<StorageInterface> CreateStorageInterface(int32_t scope, bool noImport);

} // namespace kxhelper
