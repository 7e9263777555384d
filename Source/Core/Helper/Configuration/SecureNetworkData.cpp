#include "Core/Helper/Configuration/SecureNetworkData.h"

#include "Core/Helper/RoutedCommand/CRCmdAck.h"
