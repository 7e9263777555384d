#pragma once

// The carrier of a remote session over one TCP connection (plain or port 443): the stream
// machinery of TcpCarrierBase plus what depends on the connection underneath, the keep-alive
// beep, the redirect, and the reconnect of a lost connection to the same session.
//
// Reconnect: the side that opened the connection opens a new one and asks the peer with
// CMD_RECONNECT_TO_SESSION (u16 8, u16 key, u32 session id) to put it under the session it has;
// the accepting side moves the new connection onto the waiting carrier, drops what the request's
// acknowledgement number confirms, resends the rest and answers CMD_RECONNECT_TO_SESSION_ANSWER
// (u16 4, u16 result: 1 accepted, 2 refused). Both sides keep their command numbering.
//
// The request proves itself with the session id and a 16-bit key only: a wrong key is answered 2
// and logged, and ReconnectRequestGuard refuses an address after repeated wrong keys.

#include "Core/Network/DadiVor/Tcp/CarrierReconnectLogic.h"
#include "Core/Network/DadiVor/Tcp/TcpCarrierBase.h"

#include <string>

namespace kxdadivor
{

class TcpCarrier : public TcpCarrierBase
{
public:
  // Gauge "RemoteSession Type Tcp".
  static constexpr uint32_t TcpCarrierGauge = 38;
  static constexpr uint16_t ReconnectAccepted = 1;
  static constexpr uint16_t ReconnectRefused = 2;
  static constexpr uint64_t ReconnectRequestLength = 8;
  static constexpr uint64_t ReconnectAnswerLength = 4;

  static boost::shared_ptr<TcpCarrier>
  Create(const boost::shared_ptr<IRemoteSession>& session,
         boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory = {});
  TcpCarrier(const boost::shared_ptr<IRemoteSession>& session,
             boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory);
  ~TcpCarrier() override;

  using TcpCarrierBase::SendRawData;
  bool SendRawData(const boost::shared_ptr<ICmdBuffer>& buffer, uint64_t count,
                   const std::vector<Handler>& callbacks) override;
  uint32_t GetType() const override { return Type_Tcp; }
  CarrierTransport GetCarrierProtocol() const override;
  void StartRead() override;
  bool StartReading();
  bool SupportsExtendedReconnectWait() const override;
  bool SupportsReconnect() const override { return SupportsExtendedReconnectWait(); }
  kxhelper::CarrierType GetCarrierType() const override { return kxhelper::CarrierType::Router; }
  void ReceiveKeepAliveBeep() override;
  // Any thread: reconnects to the address at once (the current connection is closed).
  void RedirectTo(const std::string& address);
  void ProcessReconnectToSession(const kxhelper::CCommand& command) override;
  void ProcessReconnectToSessionAnswer(const unsigned char* data, uint64_t length) override;
  bool IsReconnecting() const override { return m_ReconnectLogic.IsReconnecting(); }
  uint64_t GetTotalReconnectCount() const override { return m_ReconnectLogic.GetTotalReconnectCount(); }
  bool isPort443() const;

  // On the strand.
  void SendReconnectToSession();
  void RedirectConnection(const boost::shared_ptr<TcpCarrier>& target, uint64_t readSize);
  const CarrierReconnectLogic& GetReconnectLogic() const { return m_ReconnectLogic; }

protected:
  void ClearCallbacks() override { m_ReconnectLogic.CancelRetryTimer(); }
  bool StartReconnectOutgoing(const boost::shared_ptr<IConnection>& connection) override;
  void PrepareReconnect() override { StartReconnectIncoming(); }
  void OnSendCompleted() override;
  // The new connection of an outgoing reconnect is up: send the request (or hold it back until
  // the write still out has ended).
  void ReconnectConnected();

private:
  void StartReconnectIncoming();
  void FinishRedirectedReconnect(uint32_t ackNumber);
  void AnswerReconnect(uint16_t result);
  boost::shared_ptr<TcpCarrier> SharedTcpThis();

  CarrierReconnectLogic m_ReconnectLogic;
  bool m_SendReconnectRequestAfterWrite = false;
  std::string m_RedirectAddress;
};

} // namespace kxdadivor
