#include "Core/Network/DadiVor/NetQuality/INetQualityBCommandHandler.h"

namespace kxdadivor
{

INetQualityBCommandHandler::~INetQualityBCommandHandler() = default;

} // namespace kxdadivor
