#include "Core/Helper/MachineIdentity/IMIDHandling.h"

namespace kxhelper
{

IMIDHandling::~IMIDHandling() = default;

} // namespace kxhelper
