#include "Core/Helper/MachineIdentity/IMIDSystemInformation.h"

namespace kxhelper
{

IMIDSystemInformation::~IMIDSystemInformation() = default;

} // namespace kxhelper
