#include "Core/Helper/Configuration/IConfigurationIPCCommandHandler.h"

namespace kxconfiguration
{

IConfigurationIPCCommandHandler::~IConfigurationIPCCommandHandler() = default;

} // namespace kxconfiguration
