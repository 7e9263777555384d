#include "Core/Network/DadiVor/Tcp/CTcpConnection.h"

#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimerFactory.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/Carrier/ICarrier.h"
#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"
#include "Core/Network/DadiVor/Connection/ConnectionType.h"
#include "Core/Network/DadiVor/Connection/PortIndex.h"

#include <boost/asio/buffer.hpp>
#include <boost/make_shared.hpp>

namespace kxdadivor
{

CTcpConnection::CTcpConnection(uint64_t portIndex, uint32_t protocol,
                               std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory)
  : CTcpConnectionBase(portIndex, protocol, std::move(timerFactory))
  , m_IsPort443(portIndex == PortIndex_443)
  , m_KeepAliveBeepTimer(GetTimerFactory().CreateTimer())
{
}

CTcpConnection::~CTcpConnection() = default;

uint32_t CTcpConnection::GetType() const
{
  return static_cast<uint32_t>(ConnectionType::Type_Tcp);
}

void CTcpConnection::HandleReadInternal(const boost::shared_ptr<ICmdBuffer>& buffer)
{
  const boost::shared_ptr<ICarrier> carrier = GetParentCarrier();
  if (!carrier)
  {
    if (!m_Stopping)
      kxhelper::LogF(400, L"CTcpConnection[%1%]::HandleReadInternal: no parent carrier", GetID());
    return;
  }
  const std::size_t size = buffer->Size();
  boost::shared_ptr<CmdBufferImpl> chunk = boost::make_shared<CmdBufferImpl>(size);
  const CmdBufferSequence room = chunk->Prepare(size);
  boost::asio::buffer_copy(room, buffer->Data());
  chunk->Commit(size);
  carrier->ReceiveData(chunk);
  buffer->Consume(size);
  StartRead();
}

void CTcpConnection::CancelOwnTimers()
{
  boost::system::error_code ignored;
  m_KeepAliveBeepTimer->CancelNoThrow(ignored);
}

void CTcpConnection::CancelKeepAliveBeepTimer()
{
  boost::shared_ptr<CTcpConnection> self = boost::static_pointer_cast<CTcpConnection>(shared_from_this());
  DispatchOnStrand([self] { self->CancelOwnTimers(); });
}

bool CTcpConnection::CheckCarrierType(const boost::shared_ptr<ICarrier>& carrier)
{
  if (!carrier)
    return true;
  const uint32_t kind = carrier->GetType();
  if (kind == 1)
    return true;
  kxhelper::LogF(400, L"CTcpConnection[%1%]::CheckCarrierType(): Wrong type %2%", GetID(), kind);
  return false;
}

boost::posix_time::time_duration CTcpConnection::GetTimeout() const
{
  const boost::shared_ptr<IRemoteSession> session = GetRemoteSession();
  const boost::shared_ptr<ICarrier> carrier = GetParentCarrier();
  if (!session || !carrier)
    return boost::posix_time::seconds(120);
  if (session->GetDirection() == Dir_Outgoing)
    return boost::posix_time::seconds(session->GetSessionType() == SessionType_RoutingSession ? 5 : 55);
  return boost::posix_time::seconds(carrier->SupportsExtendedReconnectWait() ? 25 : 120);
}

CTcpConnectionBase::TimeoutCallback CTcpConnection::GetTimeoutCallback()
{
  boost::shared_ptr<CTcpConnection> self = boost::static_pointer_cast<CTcpConnection>(shared_from_this());
  return [self](const boost::system::error_code& error, uint64_t seconds) { self->HandleTimeOut(error, seconds); };
}

void CTcpConnection::HandleTimeOut(const boost::system::error_code& error, uint64_t seconds)
{
  if (error == boost::asio::error::operation_aborted)
    return;
  const boost::shared_ptr<IRemoteSession> session = GetRemoteSession();
  const boost::shared_ptr<ICarrier> carrier = GetParentCarrier();
  if (session && carrier && session->GetDirection() == Dir_Outgoing && !carrier->IsEndSessionSent())
  {
    StartKeepAliveBeepTimer();
    carrier->SendCmd(kxhelper::CCommand(kxhelper::CMD_KEEPALIVEBEEP), ICarrier::Handler(), ICarrier::Handler());
    return;
  }
  kxhelper::LogF(100, L"CTcpConnection[%1%]::HandleTimeOut(): Connection timed out after %2% seconds", GetID(),
                 seconds);
  StopInternal();
}

void CTcpConnection::StartKeepAliveBeepTimer()
{
  m_KeepAliveBeepTimer->ExpiresFromNow(boost::posix_time::seconds(KeepAliveBeepAnswerSeconds));
  m_KeepAliveBeepTimer->AsyncWait(WrapTimerHandler(&CTcpConnection::KeepAliveBeepTimerHandler));
}

void CTcpConnection::KeepAliveBeepTimerHandler(const boost::system::error_code& error)
{
  if (error)
    return;
  kxhelper::LogF(
      200, L"CTcpConnection[%1%]::KeepAliveBeepTimerHandler(): No KeepAliveBeepAnswer was sent. Stopping connection.",
      GetID());
  StopInternal();
}

} // namespace kxdadivor
