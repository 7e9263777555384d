#include "Core/Helper/Settings/ISettingsDomainPersistent.h"

namespace kxhelper
{

ISettingsDomainPersistent::~ISettingsDomainPersistent() = default;

} // namespace kxhelper
