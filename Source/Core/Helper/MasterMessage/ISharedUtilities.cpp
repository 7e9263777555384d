#include "Core/Helper/MasterMessage/ISharedUtilities.h"

namespace kxshared
{

ISharedUtilities::~ISharedUtilities() = default;

} // namespace kxshared
