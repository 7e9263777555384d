#include "Core/Helper/AsyncWrapper/IStrand.h"

namespace kxasyncwrapper
{

IStrand::~IStrand() = default;

} // namespace kxasyncwrapper
