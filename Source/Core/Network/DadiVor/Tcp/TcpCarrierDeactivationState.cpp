#include "Core/Network/DadiVor/Tcp/TcpCarrierDeactivationState.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/Carrier/Carrier.h"

#include <boost/system/error_code.hpp>

namespace kxdadivor
{

TcpCarrierDeactivationState::TcpCarrierDeactivationState(std::vector<kxhelper::CCommand> commands,
                                                         SendHandlers ackHandlers, SendHandlers sentHandlers)
  : CarrierDeactivationState(kxhelper::CarrierType::Router)
  , m_Commands(std::move(commands))
  , m_AckHandlers(std::move(ackHandlers))
  , m_SentHandlers(std::move(sentHandlers))
{
}

TcpCarrierDeactivationState::~TcpCarrierDeactivationState() = default;

void TcpCarrierDeactivationState::DiscloseStateToCarrier(const boost::shared_ptr<Carrier>& carrier)
{
  if (m_Commands.empty() || !carrier)
    return;
  kxhelper::LogF(70,
                 L"TcpCarrierDeactivationState::DiscloseStateToCarrier: flush send buffer to partner (%1% commands)",
                 m_Commands.size());
  // The handlers travel as copies: the state may be gone before the new carrier completes them.
  const SendHandlers sent = m_SentHandlers;
  const SendHandlers acknowledged = m_AckHandlers;
  carrier->SendCmds(
      m_Commands, [sent](const boost::system::error_code& error) { InvokeSendHandlers(sent, error); },
      [acknowledged](const boost::system::error_code& error) { InvokeSendHandlers(acknowledged, error); });
}

void TcpCarrierDeactivationState::ClearState()
{
  m_Commands.clear();
  m_AckHandlers.clear();
  m_SentHandlers.clear();
}

} // namespace kxdadivor
