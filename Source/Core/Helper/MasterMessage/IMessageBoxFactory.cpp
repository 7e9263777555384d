#include "Core/Helper/MasterMessage/IMessageBoxFactory.h"

namespace kxgui
{

IMessageBoxFactory::~IMessageBoxFactory() = default;

} // namespace kxgui
