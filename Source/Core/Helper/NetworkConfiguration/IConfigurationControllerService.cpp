#include "Core/Helper/NetworkConfiguration/IConfigurationControllerService.h"

namespace kxconfiguration
{

IConfigurationControllerService::~IConfigurationControllerService() = default;

} // namespace kxconfiguration
