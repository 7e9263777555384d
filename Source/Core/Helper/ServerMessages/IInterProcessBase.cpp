#include "Core/Helper/ServerMessages/IInterProcessBase.h"

namespace kxinterprocessbase
{

IInterProcessBase::~IInterProcessBase() = default;

} // namespace kxinterprocessbase
