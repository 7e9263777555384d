#include "Core/Helper/Settings/ISettings.h"

namespace kxhelper
{

ISettings::~ISettings() = default;

} // namespace kxhelper
