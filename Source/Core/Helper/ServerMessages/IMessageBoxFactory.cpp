#include "Core/Helper/ServerMessages/IMessageBoxFactory.h"

namespace kxgui
{

IMessageBoxFactory::~IMessageBoxFactory() = default;

} // namespace kxgui
