#include "Core/Helper/Settings/StorageInterface.h"

namespace kxhelper
{

StorageInterface::~StorageInterface() = default;

} // namespace kxhelper
