#include "Core/Helper/Configuration/IConfigurationSecureNetwork.h"

namespace kxconfiguration
{

IConfigurationSecureNetwork::~IConfigurationSecureNetwork() = default;

} // namespace kxconfiguration
