#pragma once

// The command handler of a connection to the keep-alive server. It identifies and asks for
// keep-alive right after connecting and gives the server 15 seconds to identify itself; it
// watches the route to the router with a router ping after every identification and then every
// 30 minutes (6 seconds to answer); it relays commands the server routes to another client, and
// reports the connection's life to its owner through five callbacks. The keep-alive client of
// the network layer derives from it.
//
// Runs on the session's strand; both timers complete there, each holding the session.

#include "Core/Network/DadiVor/RemoteSession/IProcessCommandHandler.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <memory>

namespace kxasyncwrapper
{
class IDeadlineTimer;
class IDeadlineTimerFactory;
} // namespace kxasyncwrapper

namespace kxhelper
{
class BCommand;
}

namespace kxdadivor
{

enum class ConnectResult;

class CProcessCommandHandlerKeepAlive : public IProcessCommandHandler
{
public:
  using SessionCallback = std::function<void(const boost::shared_ptr<IRemoteSession>&)>;

  static constexpr uint32_t InitializeLimitSeconds = 15;
  static constexpr uint32_t RouterPingAnswerSeconds = 6;
  static constexpr uint32_t RouterPingPauseSeconds = 30 * 60;
  // The keep-alive request record (CMD_REQUESTKEEPALIVE2).
  static constexpr size_t KeepAliveRequestSize = 24;
  // Router ping and no-route answer: class 3, types 35 and 34.
  static constexpr uint8_t BuddyClassRouter = 3;
  static constexpr uint8_t BuddyTypePingRouter = 35;
  static constexpr uint8_t BuddyTypeNoRoute = 34;

  // The timers come from the given factory (the process-wide I/O service's when empty).
  CProcessCommandHandlerKeepAlive(IRemoteSession& session, SessionCallback onConnected, SessionCallback onSessionEnded,
                                  SessionCallback onConnectFailed, SessionCallback onRouterPingTimedOut,
                                  SessionCallback onIdentified,
                                  const boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>& timerFactory = {});
  ~CProcessCommandHandlerKeepAlive() override;

  void RemoteSessionEnded(const boost::shared_ptr<ICarrier>& carrier, bool forced) override;
  void CancelTimers() override;
  void ReceiveCmdIdentify(const kxhelper::CCommand& command, kxhelper::CarrierType carrier) override;
  void ReceivedCmdBuddy(const kxhelper::CCommand& command) override;
  void RCmdPingRouterResponse(const ReceivedRouterBCmd& record) override;
  void CmdTimeout(const kxhelper::CCommand& command) override;
  void CmdRouteCmdToClient(const kxhelper::CCommand& command) override;

  virtual void PrepareRouteCmdToClient(const kxhelper::CCommand& inner, uint32_t target);
  virtual void CmdRouteCmdToClientRelayCmd(const kxhelper::CCommand& inner, uint32_t target);
  virtual void CmdRouteCmdToClientNoRoute(const kxhelper::CCommand& inner, uint32_t target);
  virtual void CmdPingRouter(const kxhelper::BCommand& command);
  virtual void HandleRouterPingTimedOut(const boost::shared_ptr<IRemoteSession>& session);
  virtual void HandleKeepAliveConnect(ConnectResult result, const boost::shared_ptr<IRemoteSession>& session);
  virtual void StartRouterPing();
  virtual void RouterPingAnswered();

  void StartInitializeTimer(const boost::shared_ptr<IRemoteSession>& session);
  void SendIdentify(bool anonymous);
  void SendRequestKeepAlive(uint8_t requestFlag);
  void HandleKeepAliveConnectSuccess(const boost::shared_ptr<IRemoteSession>& session);
  void HandleKeepAliveConnectFailed(const boost::shared_ptr<IRemoteSession>& session);
  void HandleInitializeTimer(const boost::system::error_code& error);
  void ScheduleNextRouterPing();

  void CmdRouteCmdToClientCheckIntegrity(const kxhelper::CCommand& command);

private:
  // Arms the timer; the handler runs on the session's strand with the session held, and only
  // when this arming is still the timer's latest (a completion already queued when the timer was
  // set again is stale).
  void Arm(kxasyncwrapper::IDeadlineTimer& timer, uint64_t& generation, uint32_t seconds,
           std::function<void(const boost::system::error_code&)> handler);
  uint64_t NowMs() const;

  boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> m_TimerFactory;
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> m_RouterPingTimer;
  uint64_t m_PingStart = 0;
  SessionCallback m_OnSessionEnded;
  SessionCallback m_OnConnected;
  SessionCallback m_OnConnectFailed;
  SessionCallback m_OnRouterPingTimedOut;
  SessionCallback m_OnIdentified;
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> m_InitializeTimer;
  uint64_t m_RouterPingGeneration = 0;
  uint64_t m_InitializeGeneration = 0;
};

} // namespace kxdadivor
