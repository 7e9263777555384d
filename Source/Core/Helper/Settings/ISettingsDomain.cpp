#include "Core/Helper/Settings/ISettingsDomain.h"

namespace kxhelper
{

ISettingsDomain::~ISettingsDomain() = default;

} // namespace kxhelper
