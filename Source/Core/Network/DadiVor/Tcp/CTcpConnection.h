#pragma once

// The plain TCP connection: hands every received chunk to its carrier, accepts only TCP carriers,
// takes its idle time from its session's direction and type, and probes an idle outgoing peer
// with a keep-alive beep (8 seconds for the answer) before it gives the connection up.

#include "Core/Network/DadiVor/Tcp/CTcpConnectionBase.h"

namespace kxdadivor
{

class CTcpConnection : public CTcpConnectionBase
{
public:
  static constexpr unsigned KeepAliveBeepAnswerSeconds = 8;

  CTcpConnection(uint64_t portIndex, uint32_t protocol,
                 std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory = {});
  ~CTcpConnection() override;

  uint32_t GetType() const override;
  bool IsPort443() const { return m_IsPort443; }
  // The carrier got the answer to the beep.
  void CancelKeepAliveBeepTimer();

protected:
  void HandleReadInternal(const boost::shared_ptr<ICmdBuffer>& buffer) override;
  void CancelOwnTimers() override;
  bool CheckCarrierType(const boost::shared_ptr<ICarrier>& carrier) override;
  boost::posix_time::time_duration GetTimeout() const override;
  TimeoutCallback GetTimeoutCallback() override;

private:
  void HandleTimeOut(const boost::system::error_code& error, uint64_t seconds);
  void StartKeepAliveBeepTimer();
  void KeepAliveBeepTimerHandler(const boost::system::error_code& error);

  const bool m_IsPort443;
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> m_KeepAliveBeepTimer;
};

} // namespace kxdadivor
