#pragma once

// The deactivation state of a stream carrier (TCP or HTTP tunnel): the commands it had queued
// but not yet written, with the completion handlers their senders gave, handed to the carrier
// that takes the Router place. The two handler lists hold only the handlers that were set; they
// are not aligned with the commands.

#include "Core/Network/DadiVor/Carrier/CarrierDeactivationState.h"

#include <vector>

namespace kxdadivor
{

class TcpCarrierDeactivationState : public CarrierDeactivationState
{
public:
  TcpCarrierDeactivationState(std::vector<kxhelper::CCommand> commands, SendHandlers ackHandlers,
                              SendHandlers sentHandlers);
  ~TcpCarrierDeactivationState() override;

  // Sends the held commands as one batch; its two handlers run every held handler of their kind.
  // Nothing (and no log line) when no command is held.
  void DiscloseStateToCarrier(const boost::shared_ptr<Carrier>& carrier) override;
  void ClearState() override;

  const std::vector<kxhelper::CCommand>& GetCommands() const { return m_Commands; }
  const SendHandlers& GetAckHandlers() const { return m_AckHandlers; }
  const SendHandlers& GetSentHandlers() const { return m_SentHandlers; }

private:
  std::vector<kxhelper::CCommand> m_Commands;
  SendHandlers m_AckHandlers;
  SendHandlers m_SentHandlers;
};

} // namespace kxdadivor
