#include "Core/Helper/AsyncWrapper/IIOService.h"

namespace kxasyncwrapper
{

IIOService::~IIOService() = default;

} // namespace kxasyncwrapper
