#include "Core/Helper/MasterMessage/IMessageBoxHandler.h"

namespace kxshared
{

IMessageBoxHandler::~IMessageBoxHandler() = default;

} // namespace kxshared
