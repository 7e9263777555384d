#include "Core/Helper/AsyncWrapper/IIOServiceImpl.h"

namespace kxasyncwrapper
{

IIOServiceImpl::~IIOServiceImpl() = default;

} // namespace kxasyncwrapper
