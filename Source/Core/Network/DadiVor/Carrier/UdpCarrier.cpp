#include "Core/Network/DadiVor/Carrier/UdpCarrier.h"

#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"
#include "Core/Network/DadiVor/Connection/ConnectionContainer.h"
#include "Core/Network/DadiVor/Connection/IConnection.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"
#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferFactory.h"
#include "Core/Network/DadiVor/Udp/Connection/IUdpConnection.h"
#include "Core/Network/DadiVor/Udp/Deactivation/UdpCarrierDeactivationState.h"
#include "Core/Network/DadiVor/Udp/Deactivation/UdpSendBufferSnapshot.h"
#include "Core/Network/DadiVor/Udp/Statistics/UdpStatistics.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

#include <boost/make_shared.hpp>

namespace kxdadivor
{

namespace UdpCarrierDetail
{

// The body of a received UDP buffer as the carrier's parser reads it; the buffer itself stays
// reachable for its flags.
class ReceivedBody : public ICmdBuffer
{
public:
  explicit ReceivedBody(const boost::shared_ptr<IUdpCmdBuffer>& buffer)
    : m_Buffer(buffer)
  {
  }
  CmdBufferSequence Prepare(size_t n) override { return {m_Buffer->GetStreambuf().prepare(n), {}, {}, {}}; }
  ConstCmdBufferSequence Data() override { return {m_Buffer->GetStreambuf().data(), {}, {}, {}}; }
  boost::asio::streambuf& GetStreambuf() override { return m_Buffer->GetStreambuf(); }
  const boost::asio::streambuf& GetStreambuf() const override { return m_Buffer->GetStreambuf(); }
  void Commit(size_t n) override { m_Buffer->GetStreambuf().commit(n); }
  void Consume(size_t n) override { m_Buffer->GetStreambuf().consume(n); }
  size_t Size() const override { return m_Buffer->GetStreambuf().size(); }
  void SetTag(int32_t tag) override { m_Buffer->SetTag(tag); }
  int32_t GetTag() const override { return m_Buffer->GetTag(); }
  const IUdpCmdBuffer& GetUdpBuffer() const { return *m_Buffer; }

private:
  const boost::shared_ptr<IUdpCmdBuffer> m_Buffer;
};

} // namespace UdpCarrierDetail

UdpCarrier::UdpCarrier(const boost::shared_ptr<IRemoteSession>& remoteSession, kxasyncwrapper::IStrand* strand,
                       kxhelper::CarrierType type, bool reestablishAllowed,
                       boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory)
  : Carrier(remoteSession, strand, std::move(timerFactory))
  , m_CarrierType(type)
  , m_ReestablishAllowed(reestablishAllowed)
{
  if (const boost::shared_ptr<CAsioStatistics> statistics = GetAsioStatistics())
    statistics->IncrementGauge(RemoteSessionTypeUdpGauge);
}

UdpCarrier::~UdpCarrier()
{
  kxhelper::LogF(70, L"UdpCarrier: destructing");
  if (const boost::shared_ptr<CAsioStatistics> statistics = GetAsioStatistics())
    statistics->DecrementGauge(RemoteSessionTypeUdpGauge);
}

void UdpCarrier::SetConnectionContainer(const boost::shared_ptr<ConnectionContainer>& container)
{
  m_ConnectionContainer = container;
}

void UdpCarrier::SetCmdBufferFactory(const boost::shared_ptr<UdpCmdBufferFactory>& factory)
{
  m_CmdBufferFactory = factory;
}

void UdpCarrier::SendRawData(const boost::shared_ptr<ICmdBuffer>&, Handler handler)
{
  Complete(handler, error::make_error_code(error::connection_missing));
}

CarrierQueueStatistics UdpCarrier::GetQueueStatistics() const
{
  CarrierQueueStatistics statistics;
  statistics.sendQueueCount = m_PendingBuffers.size();
  statistics.sendQueueBytes = ByteTotal(m_PendingBuffers);
  statistics.currentSendQueueCount = m_SendingBuffers.size();
  statistics.currentSendQueueBytes = ByteTotal(m_SendingBuffers);
  return statistics;
}

uint32_t UdpCarrier::GetPacketSizeLimit() const
{
  const boost::shared_ptr<IUdpConnection> connection = GetFirstUdpConnection();
  return connection ? connection->GetMaxDatagramSize() : 0;
}

bool UdpCarrier::CanTakeOverState() const
{
  const boost::shared_ptr<IUdpConnection> connection = GetFirstUdpConnection();
  return connection && connection->IsHeartbeatDisabled();
}

bool UdpCarrier::ActivateCarrier()
{
  kxhelper::LogF(100, L"Activating UDP carrier ...");
  if (const boost::shared_ptr<IUdpConnection> connection = GetFirstUdpConnection())
  {
    const boost::shared_ptr<UdpCarrier> self = boost::static_pointer_cast<UdpCarrier>(SharedThis());
    connection->SetStabilityCallback(
        [self](bool stable) { self->GetStrand().Post([self, stable]() { self->StabilityChanged(stable); }); });
  }
  m_WaitForRouterCarrier =
      m_CarrierType == kxhelper::CarrierType::UdpToPartner && RouterCarrierHasUnacknowledgedCommands();
  return true;
}

void UdpCarrier::StabilityChanged(bool stable)
{
  m_Established = stable;
  kxhelper::LogF(70, L"UdpConnection[%1%] is stable: %2%", m_RemoteSession->GetRemoteSessionNumber(), stable);
}

void UdpCarrier::CloseWithReasonText(const std::string& text)
{
  if (m_CarrierType == kxhelper::CarrierType::UdpToPartner)
    return;
  m_EndText = text;
  SetShutdownGracefully(true);
  EndCarrier(true, boost::shared_ptr<IConnection>());
}

void UdpCarrier::AddSendCompletion(Handler handler, Handler ackHandler, bool)
{
  if (m_PendingBuffers.empty())
  {
    // An urgent last command went straight to the connection: nothing holds the handlers.
    Complete(handler, boost::system::error_code());
    Complete(ackHandler, boost::system::error_code());
    return;
  }
  m_PendingBuffers.back()->SetSendHandlers(handler, ackHandler);
}

boost::system::error_code UdpCarrier::SendCmdHelperInternal(const CommandPtr& command, Handler handler,
                                                            Handler ackHandler, bool)
{
  if (!m_CmdBufferFactory)
    return error::make_error_code(error::connection_missing);
  const boost::shared_ptr<IUdpCmdBuffer> buffer = m_CmdBufferFactory->MakeBuffer(*command);
  if (command->IsQueueBitSet())
  {
    const boost::shared_ptr<IConnection> connection = GetFirstConnection();
    if (!connection)
      return error::make_error_code(error::connection_missing);
    // An urgent buffer is never acknowledged on its own: its acknowledged handler completes with
    // the write, so that it runs exactly once.
    connection->SendData(buffer, [handler, ackHandler](const boost::system::error_code& result) {
      Complete(handler, result);
      Complete(ackHandler, result);
    });
    return boost::system::error_code();
  }
  buffer->SetSendHandlers(handler, ackHandler);
  m_PendingBuffers.push_back(buffer);
  return boost::system::error_code();
}

bool UdpCarrier::RouterCarrierHasUnacknowledgedCommands() const
{
  const boost::shared_ptr<Carrier> router =
      boost::dynamic_pointer_cast<Carrier>(m_RemoteSession->GetCarrier(kxhelper::CarrierType::Router));
  return router && router->HasUnacknowledgedCommands();
}

void UdpCarrier::SendCompleteQueue(bool)
{
  if (m_WaitForRouterCarrier)
  {
    m_WaitForRouterCarrier = RouterCarrierHasUnacknowledgedCommands();
    if (m_WaitForRouterCarrier)
    {
      m_Sending = false;
      return;
    }
  }
  m_SendingBuffers.insert(m_SendingBuffers.end(), m_PendingBuffers.begin(), m_PendingBuffers.end());
  m_PendingBuffers.clear();
  const boost::shared_ptr<IConnection> connection = GetFirstConnection();
  if (!connection)
  {
    // The buffers wait in the write list for a connection; the next send start may try again.
    m_Sending = false;
    return;
  }
  const std::vector<boost::shared_ptr<ICmdBuffer>> buffers(m_SendingBuffers.begin(), m_SendingBuffers.end());
  const boost::shared_ptr<UdpCarrier> self = boost::static_pointer_cast<UdpCarrier>(SharedThis());
  connection->SendData(buffers,
                       WrapOnStrand([self](const boost::system::error_code& error) { self->HandleWrite(error); }));
}

void UdpCarrier::HandleWrite(const boost::system::error_code& error)
{
  AddBytesSent(ByteTotal(m_SendingBuffers));
  m_Sending = false;
  if (!error)
  {
    m_SendingBuffers.clear();
    TriggerSend(false);
    return;
  }
  if (IsEnding() || IsStopping())
    return;
  kxhelper::LogF(400, L"UdpCarrier[%1%]::HandleWrite: did not start sending again (IsEnding=%2%, IsStopping=%3%)",
                 m_RemoteSession->GetRemoteSessionNumber(), IsEnding(), IsStopping());
}

void UdpCarrier::ReceiveData(const boost::shared_ptr<ICmdBuffer>& buffer)
{
  if (const boost::shared_ptr<IUdpCmdBuffer> received = boost::dynamic_pointer_cast<IUdpCmdBuffer>(buffer))
  {
    Carrier::ReceiveData(boost::make_shared<UdpCarrierDetail::ReceivedBody>(received));
    return;
  }
  Carrier::ReceiveData(buffer);
}

void UdpCarrier::PrepareReceivedCommand(kxhelper::CCommand& command, const CCommandHeader&,
                                        const boost::shared_ptr<ICmdBuffer>& buffer)
{
  if (const auto* body = dynamic_cast<const UdpCarrierDetail::ReceivedBody*>(buffer.get()))
    command.SetSegmentFlags(body->GetUdpBuffer().GetFlags());
}

boost::shared_ptr<CarrierDeactivationState> UdpCarrier::CreateDeactivationState()
{
  return boost::make_shared<UdpCarrierDeactivationState>(m_CarrierType);
}

void UdpCarrier::FillOwnCarrierDeactivationState(const boost::shared_ptr<CarrierDeactivationState>& state,
                                                 const DeactivationCallback& callback,
                                                 const boost::shared_ptr<IConnection>& connection)
{
  const boost::shared_ptr<UdpCarrier> self = boost::static_pointer_cast<UdpCarrier>(SharedThis());
  Carrier::FillOwnCarrierDeactivationState(
      state,
      [self, connection, callback](const boost::shared_ptr<CarrierDeactivationState>& filled) {
        self->GetStrand().Post([self, filled, connection, callback]() {
          self->FillUdpCarrierDeactivationState(filled, connection, callback);
        });
      },
      connection);
}

void UdpCarrier::FillUdpCarrierDeactivationState(const boost::shared_ptr<CarrierDeactivationState>& state,
                                                 const boost::shared_ptr<IConnection>& connection,
                                                 const DeactivationCallback& callback)
{
  state->SetReestablishAllowed(m_ReestablishAllowed);
  if (!m_EndText.empty())
    state->SetEndCause(2);

  boost::shared_ptr<IUdpConnection> udpConnection = GetFirstUdpConnection();
  if (!udpConnection)
    udpConnection = AsUdpConnection(connection);
  if (!udpConnection)
  {
    kxhelper::LogF(300, L"UdpCarrier[%1%]::FillOwnCarrierDeactivationState(): No UdpConnection.",
                   m_RemoteSession->GetRemoteSessionNumber());
    callback(state);
    return;
  }
  const boost::shared_ptr<UdpCarrierDeactivationState> udpState =
      boost::dynamic_pointer_cast<UdpCarrierDeactivationState>(state);
  if (udpState)
    udpState->SetLegacyPeer(udpConnection->IsHeartbeatDisabled());
  // A lost heartbeat wins over a text reason.
  if (udpConnection->IsHeartbeatLost())
    state->SetEndCause(1);

  const boost::shared_ptr<UdpCarrier> self = boost::static_pointer_cast<UdpCarrier>(SharedThis());
  // The collector crosses to the connection's strand; a copy comes back to the carrier's.
  udpConnection->CollectUnacknowledgedBuffers([self, state, udpState, callback](UdpSendBufferSnapshot& collected) {
    const boost::shared_ptr<UdpSendBufferSnapshot> snapshot = boost::make_shared<UdpSendBufferSnapshot>(collected);
    self->GetStrand().Post([self, state, udpState, callback, snapshot]() {
      HandOver(self->m_SendingBuffers, *snapshot);
      HandOver(self->m_PendingBuffers, *snapshot);
      if (udpState)
        udpState->SetSendBufferSnapshot(*snapshot);
      callback(state);
    });
  });
}

void UdpCarrier::HandOver(Buffers& buffers, UdpSendBufferSnapshot& snapshot)
{
  Buffers taken;
  Buffers kept;
  for (const boost::shared_ptr<IUdpCmdBuffer>& buffer : buffers)
    (UdpSendBufferSnapshot::IsCarriedOver(buffer->GetCommandType()) ? taken : kept).push_back(buffer);
  snapshot.AddCarrierBuffers(taken);
  buffers.swap(kept);
}

void UdpCarrier::HandleParseCCommandError(const boost::system::error_code& error)
{
  if (error == error::make_error_code(error::wrong_magic_code))
  {
    if (const boost::shared_ptr<IUdpConnection> connection = GetFirstUdpConnection())
      connection->AddStatistic(UdpStatistics::InvalidPacket, 1);
    return;
  }
  Carrier::HandleParseCCommandError(error);
}

void UdpCarrier::FailPendingSendOperations()
{
  const boost::system::error_code ending = error::make_error_code(error::remote_session_already_ending);
  for (Buffers* list : {&m_SendingBuffers, &m_PendingBuffers})
  {
    for (const boost::shared_ptr<IUdpCmdBuffer>& buffer : *list)
    {
      Complete(buffer->GetSendHandler(), ending);
      Complete(buffer->GetAckHandler(), ending);
      buffer->SetSendHandlers(CompletionHandler(), CompletionHandler());
    }
    list->clear();
  }
}

boost::shared_ptr<IUdpConnection> UdpCarrier::GetFirstUdpConnection() const
{
  return AsUdpConnection(GetFirstConnection());
}

boost::shared_ptr<IUdpConnection> UdpCarrier::AsUdpConnection(const boost::shared_ptr<IConnection>& connection)
{
  return boost::dynamic_pointer_cast<IUdpConnection>(connection);
}

uint64_t UdpCarrier::ByteTotal(const Buffers& buffers)
{
  uint64_t total = 0;
  for (const boost::shared_ptr<IUdpCmdBuffer>& buffer : buffers)
    total += buffer->Size();
  return total;
}

} // namespace kxdadivor
