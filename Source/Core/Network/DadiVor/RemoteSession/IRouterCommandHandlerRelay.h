#pragma once

// The router-command relay of a process command handler, as the handler calls it: the
// CMD_ROUTERCMD chunks of a session that takes router commands go here, for reassembly and
// delivery back to the handler (ProcessRouterCmdBCmd, ProcessRouterCmdCCmd) or for relaying.
// The relay class of the routing library implements it; tests use a fake.

#include "Core/Helper/Carrier/CarrierType.h"

namespace kxhelper
{
class CCommand;
struct tRouterCmd;
} // namespace kxhelper

namespace kxdadivor
{

class IRouterCommandHandlerRelay
{
public:
  IRouterCommandHandlerRelay() = default;
  IRouterCommandHandlerRelay(const IRouterCommandHandlerRelay&) = delete;
  IRouterCommandHandlerRelay& operator=(const IRouterCommandHandlerRelay&) = delete;
  virtual ~IRouterCommandHandlerRelay();

  // One chunk with its routing header, on the session's strand.
  virtual void ReceivedRouterCmd(const kxhelper::CCommand& command, kxhelper::CarrierType carrierType,
                                 const kxhelper::tRouterCmd& header) = 0;
};

} // namespace kxdadivor
