#pragma once

// The deactivation state of a UDP carrier. On the side that gives up its UDP carrier it holds
// the unacknowledged numbered commands as CMD_UDP_FLUSHSENDBUFFER commands with their send and
// acknowledgement handlers, and sends them over the carrier that takes over. On the partner's
// side it takes such flush commands apart and hands each contained command to the remote
// session, unless it had already arrived over UDP or through an earlier flush. No lock: the UDP
// carrier and the carrier container call it one operation at a time.

#include "Core/Network/DadiVor/Carrier/CarrierDeactivationState.h"
#include "Core/Network/DadiVor/Udp/PacketNumber.h"

#include <vector>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class UdpSendBufferSnapshot;

class UdpCarrierDeactivationState : public CarrierDeactivationState
{
public:
  explicit UdpCarrierDeactivationState(kxhelper::CarrierType carrierType);
  ~UdpCarrierDeactivationState() override;

  // Replaces the flush commands, the last received number and both handler lists.
  void SetSendBufferSnapshot(const UdpSendBufferSnapshot& snapshot);
  void SetLegacyPeer(bool legacyPeer) { m_LegacyPeer = legacyPeer; }
  bool IsLegacyPeer() const { return m_LegacyPeer; }

  // Sends the flush commands over the carrier; they stay in the state. The handlers run when the
  // carrier reports the commands sent and acknowledged.
  void DiscloseStateToCarrier(const boost::shared_ptr<Carrier>& carrier) override;
  // Validates and applies the partner's flush command; a malformed one is logged and ends the
  // walk, commands delivered before stay delivered.
  void ProcessRemoteDeactivationState(const kxhelper::CCommand& command, IRemoteSession& session) override;
  // Drops the flush commands and both handler lists without calling a handler.
  void ClearState() override;

  // Throws kxstd::CException for a payload whose fields or sizes do not fit.
  static void CheckValidFlushSendBufferCmd(const kxhelper::CCommand& command);
  // Checks the command first. Throws kxstd::CException for a malformed one, and when IDs remain
  // without a command.
  void ProcessCmdUdpFlushSendBuffer(const kxhelper::CCommand& command, IRemoteSession& session);

  const std::vector<kxhelper::CCommand>& GetFlushCommands() const { return m_FlushCommands; }
  PacketNumber GetLastReceived() const { return m_LastReceived; }
  const SendHandlers& GetSendHandlers() const { return m_SendHandlers; }
  const SendHandlers& GetAckHandlers() const { return m_AckHandlers; }

private:
  std::vector<kxhelper::CCommand> m_FlushCommands;
  SendHandlers m_SendHandlers;
  SendHandlers m_AckHandlers;
  // The newest packet number of the partner already delivered, over UDP or by a flush. It only
  // moves forward, and never further than half the number range from where it started, so that
  // no sequence of ids can wrap it round to an id delivered before.
  PacketNumber m_LastReceived = PacketNumber::None();
  PacketNumber m_FirstReceived = PacketNumber::None();
  bool m_LegacyPeer = false;
};

} // namespace kxdadivor
