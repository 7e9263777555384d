#include "Core/Network/DadiVor/NetQuality/INetQualityPingerBCommand.h"

namespace kxdadivor
{

INetQualityPingerBCommand::~INetQualityPingerBCommand() = default;

} // namespace kxdadivor
