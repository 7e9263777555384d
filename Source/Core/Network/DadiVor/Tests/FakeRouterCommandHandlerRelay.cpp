#include "Core/Network/DadiVor/Tests/FakeRouterCommandHandlerRelay.h"

#include "Core/Helper/CCommand/CCommand.h"

namespace DadiVorTests
{

void FakeRouterCommandHandlerRelay::ReceivedRouterCmd(const kxhelper::CCommand& command,
                                                      kxhelper::CarrierType carrierType,
                                                      const kxhelper::tRouterCmd& header)
{
  chunks.push_back(Chunk{command.type, command.length, carrierType, header});
}

} // namespace DadiVorTests
