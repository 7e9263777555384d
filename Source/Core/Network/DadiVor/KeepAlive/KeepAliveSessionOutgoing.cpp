#include "Core/Network/DadiVor/KeepAlive/KeepAliveSessionOutgoing.h"

#include "Core/Helper/AsyncWrapper/AsioDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/RoutedCommand/RCmdAckMap.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/system/error_code.hpp>

namespace kxdadivor
{

namespace KeepAliveSessionOutgoingDetail
{

constexpr int32_t EndReasonKeepAlive = 11;
constexpr uint32_t ReconnectWaitSeconds = 1;

} // namespace KeepAliveSessionOutgoingDetail

KeepAliveSessionOutgoing::KeepAliveSessionOutgoing(
    int32_t connectionType, const std::wstring& server, uint16_t port,
    const boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>& timerFactory)
  : m_ConnectionType(connectionType)
  , m_Server(server)
  , m_Port(port)
  , m_ReconnectTimer(
        timerFactory ? timerFactory->CreateTimer()
                     : kxasyncwrapper::AsioDeadlineTimerFactory(kxasyncwrapper::GetDefaultIOService()).CreateTimer())
{
}

KeepAliveSessionOutgoing::~KeepAliveSessionOutgoing() = default;

bool KeepAliveSessionOutgoing::IsReadyToSend()
{
  return m_State == Ready;
}

bool KeepAliveSessionOutgoing::IsExpected(const boost::shared_ptr<IRemoteSession>& session,
                                          const wchar_t* handler) const
{
  const uint64_t number = session ? session->GetRemoteSessionNumber() : 0;
  if (session && number == GetExpectedRemoteSessionNumber())
    return true;
  const std::wstring text = std::wstring(L"KeepAliveSessionOutgoing[%1%]::") + handler +
                            L"(): RemoteSession %2% does not match expected RemoteSession %3%";
  kxhelper::LogF(200, text.c_str(), m_Server, number, GetExpectedRemoteSessionNumber());
  return false;
}

void KeepAliveSessionOutgoing::LogState(const wchar_t* handler) const
{
  const std::wstring text = std::wstring(L"KeepAliveSessionOutgoing[%1%]::") + handler + L"(): State is %2%";
  kxhelper::LogF(200, text.c_str(), m_Server, m_State);
}

KeepAliveSessionOutgoing::SessionCallback
KeepAliveSessionOutgoing::OnStrand(void (KeepAliveSessionOutgoing::*handler)(const boost::shared_ptr<IRemoteSession>&))
{
  const boost::shared_ptr<KeepAliveSessionOutgoing> self =
      boost::static_pointer_cast<KeepAliveSessionOutgoing>(shared_from_this());
  return [self, handler](const boost::shared_ptr<IRemoteSession>& session) {
    self->GetStrand().Post([self, handler, session]() { ((*self).*handler)(session); });
  };
}

void KeepAliveSessionOutgoing::HandleStartKeepAlive()
{
  m_State = Connecting;
  Connect();
}

void KeepAliveSessionOutgoing::HandleStopKeepAlive()
{
  m_State = Stopped;
  ++m_WaitGeneration;
  boost::system::error_code ignored;
  m_ReconnectTimer->CancelNoThrow(ignored);
}

void KeepAliveSessionOutgoing::Connect()
{
  CreateConnectionHelper();
}

void KeepAliveSessionOutgoing::CreateConnectionHelper()
{
  const std::wstring server = m_Server;
  const int32_t connectionType = m_ConnectionType;
  const uint16_t port = m_Port;
  SessionCallback onSuccess = OnStrand(&KeepAliveSessionOutgoing::ConnectSuccessHandler);
  SessionCallback onEnded = OnStrand(&KeepAliveSessionOutgoing::ConnectEndedHandler);
  SessionCallback onFailure = OnStrand(&KeepAliveSessionOutgoing::ConnectFailureHandler);
  SessionCallback onReconnect = OnStrand(&KeepAliveSessionOutgoing::ReconnectHandler);
  // Virtual: the initialised report goes to the override of a subclass too.
  SessionCallback onInitialized = OnStrand(&KeepAliveSessionOutgoing::KeepAliveChannelInitialized);
  const boost::shared_ptr<IRemoteSession> session =
      CreateConnection(connectionType, server, port, std::move(onSuccess), std::move(onEnded), std::move(onFailure),
                       std::move(onReconnect), std::move(onInitialized));
  HandleNewRemoteSession(session);
}

void KeepAliveSessionOutgoing::ConnectSuccessHandler(const boost::shared_ptr<IRemoteSession>& session)
{
  if (!IsExpected(session, L"ConnectSuccessHandler"))
    return;
  if (m_State != Connecting)
  {
    LogState(L"ConnectSuccessHandler");
    return;
  }
  m_State = Connected;
  kxhelper::LogF(100, L"KeepAliveSessionOutgoing::ConnectSuccessHandler(): KeepAliveConnect to %1% successful",
                 m_Server);
  HandleConnectSuccess();
}

void KeepAliveSessionOutgoing::KeepAliveChannelInitialized(const boost::shared_ptr<IRemoteSession>& session)
{
  if (!IsExpected(session, L"KeepAliveChannelInitialized"))
    return;
  kxhelper::LogF(100,
                 L"KeepAliveSessionOutgoing::KeepAliveChannelInitialized(): KeepAliveConnection to %1% initialized",
                 m_Server);
  if (m_State != Connected)
  {
    LogState(L"KeepAliveChannelInitialized");
    return;
  }
  m_State = ChannelInitialized;
  KeepAliveSession::KeepAliveChannelInitialized(session);
  PrepareSendCompleteQueue(session);
  SendCompleteQueue();
}

void KeepAliveSessionOutgoing::SendCompleteQueue()
{
  if (m_State != ChannelInitialized)
  {
    LogState(L"SendCompleteQueue");
    return;
  }
  m_State = Ready;
  KeepAliveSession::SendCompleteQueue();
  HandleKeepAliveInitialized();
}

void KeepAliveSessionOutgoing::ConnectFailureHandler(const boost::shared_ptr<IRemoteSession>& session)
{
  if (!IsExpected(session, L"ConnectFailureHandler"))
    return;
  if (m_State != Connecting && m_State != Stopped)
  {
    LogState(L"ConnectFailureHandler");
    return;
  }
  HandleEndRemoteSession();
  kxhelper::LogF(400, L"KeepAliveSessionOutgoing::ConnectFailureHandler(): KeepAliveConnect to %1% failed", m_Server);
  if (HandleConnectFailure())
  {
    kxhelper::LogF(100, L"Waiting %1% seconds to connect to KeepAlive again",
                   KeepAliveSessionOutgoingDetail::ReconnectWaitSeconds);
    WaitAndReconnect(KeepAliveSessionOutgoingDetail::ReconnectWaitSeconds);
  }
}

void KeepAliveSessionOutgoing::ConnectEndedHandler(const boost::shared_ptr<IRemoteSession>& session)
{
  if (!IsExpected(session, L"ConnectEndedHandler"))
    return;
  if (m_State != Connected && m_State != ChannelInitialized && m_State != Ready && m_State != Stopped)
  {
    LogState(L"ConnectEndedHandler");
    return;
  }
  HandleKeepAliveEnded();
  HandleEndRemoteSession();
  kxhelper::LogF(200, L"KeepAliveSessionOutgoing::ConnectEndedHandler(): KeepAliveConnection[%1%] with %2% ended",
                 GetExpectedRemoteSessionNumber(), m_Server);
  WaitAndReconnect(KeepAliveSessionOutgoingDetail::ReconnectWaitSeconds);
}

void KeepAliveSessionOutgoing::ReconnectHandler(const boost::shared_ptr<IRemoteSession>& session)
{
  if (!IsExpected(session, L"ReconnectHandler"))
    return;
  if (m_State != Ready)
  {
    LogState(L"ReconnectHandler");
    return;
  }
  session->DisconnectAndEndSession(KeepAliveSessionOutgoingDetail::EndReasonKeepAlive);
  HandleReconnectRequested();
}

void KeepAliveSessionOutgoing::WaitAndReconnect(uint32_t seconds)
{
  if (m_State == Idle || m_State == WaitingToReconnect || m_State == Stopped)
    return;
  const boost::shared_ptr<KeepAliveSessionOutgoing> self =
      boost::static_pointer_cast<KeepAliveSessionOutgoing>(shared_from_this());
  m_State = WaitingToReconnect;
  const uint64_t wait = ++m_WaitGeneration;
  m_ReconnectTimer->ExpiresFromNow(boost::posix_time::seconds(seconds));
  m_ReconnectTimer->AsyncWait([self, wait](const boost::system::error_code& error) {
    self->GetStrand().Post([self, wait, error]() {
      if (error || wait != self->m_WaitGeneration || self->m_State != WaitingToReconnect)
        return;
      self->m_State = Connecting;
      self->BeforeReconnect();
      self->Connect();
    });
  });
}

void KeepAliveSessionOutgoing::PrepareSendCompleteQueue(const boost::shared_ptr<IRemoteSession>&)
{
}

void KeepAliveSessionOutgoing::HandleKeepAliveInitialized()
{
}

void KeepAliveSessionOutgoing::HandleKeepAliveEnded()
{
  // Pending router-command acknowledgements fail with "Cancel"; the map keeps taking new ones.
  kxhelper::RCmdAckMap::CancelAll(false);
}

void KeepAliveSessionOutgoing::BeforeReconnect()
{
}

void KeepAliveSessionOutgoing::HandleReconnectRequested()
{
}

bool KeepAliveSessionOutgoing::HandleConnectFailure()
{
  return true;
}

void KeepAliveSessionOutgoing::HandleConnectSuccess()
{
}

} // namespace kxdadivor
