#include "Core/Helper/MasterMessage/IInterProcessBase.h"

namespace kxinterprocessbase
{

IInterProcessBase::~IInterProcessBase() = default;

} // namespace kxinterprocessbase
