#include "Core/Helper/MasterMessage/ITrayNotificationHandler.h"

namespace kxshared
{

ITrayNotificationHandler::~ITrayNotificationHandler() = default;

} // namespace kxshared
