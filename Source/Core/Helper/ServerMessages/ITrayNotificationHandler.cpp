#include "Core/Helper/ServerMessages/ITrayNotificationHandler.h"

namespace kxshared
{

ITrayNotificationHandler::~ITrayNotificationHandler() = default;

} // namespace kxshared
