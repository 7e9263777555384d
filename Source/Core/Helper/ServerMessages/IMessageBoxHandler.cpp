#include "Core/Helper/ServerMessages/IMessageBoxHandler.h"

namespace kxshared
{

IMessageBoxHandler::~IMessageBoxHandler() = default;

} // namespace kxshared
