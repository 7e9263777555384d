#pragma once

// The network service's routing of the carrier commands of a session, as the carrier library
// expects it: a CMD_CARRIER_SWITCH of at least the 12-byte switch record goes to the session's
// ProcessCarrierSwitch (a shorter one is logged and dropped), a CMD_UDP_FLUSHSENDBUFFER to the
// session's ProcessRemoteDeactivationState for the UdpToPartner slot.

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/RemoteSession/IProcessCommandHandler.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

namespace DadiVorTests
{

class FakeCommandHandlerRouting : public kxdadivor::IProcessCommandHandler
{
public:
  static constexpr uint64_t CarrierSwitchRecordSize = 12;

  using IProcessCommandHandler::IProcessCommandHandler;

  void CmdCarrierSwitch(const kxhelper::CCommand& command) override
  {
    if (command.length < CarrierSwitchRecordSize || !command.GetData())
    {
      kxhelper::LogF(300, L"CommandHandlerRouting[%1%]::ProcessCarrierSwitch(): length < sizeof(tCarrierSwitch)",
                     GetSession().GetRemoteSessionNumber());
      return;
    }
    GetSession().ProcessCarrierSwitch(command);
  }
  void ProcessRoutedData(const kxhelper::CCommand& command, kxhelper::CarrierType carrier) override
  {
    if (command.type == kxhelper::CMD_UDP_FLUSHSENDBUFFER)
    {
      GetSession().ProcessRemoteDeactivationState(command, kxhelper::CarrierType::UdpToPartner);
      return;
    }
    IProcessCommandHandler::ProcessRoutedData(command, carrier);
  }
};

} // namespace DadiVorTests
