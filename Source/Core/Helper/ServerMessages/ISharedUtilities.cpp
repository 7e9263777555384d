#include "Core/Helper/ServerMessages/ISharedUtilities.h"

namespace kxshared
{

ISharedUtilities::~ISharedUtilities() = default;

} // namespace kxshared
