#include "Core/Helper/MachineIdentity/IRebootHash.h"

namespace kxhelper
{

IRebootHash::~IRebootHash() = default;

} // namespace kxhelper
