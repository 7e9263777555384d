#include "Core/Network/DadiVor/ReceivedPayloadSize.h"

#include "Core/Helper/CCommand/CCommand.h"

#include <algorithm>

namespace kxdadivor
{

std::size_t ReceivedPayloadSize(const kxhelper::CCommand& command)
{
  if (command.GetData() == nullptr)
    return 0;
  return static_cast<std::size_t>(std::min(command.length, command.GetAllocatedSize()));
}

} // namespace kxdadivor
