#include "Core/Network/DadiVor/Tcp/TcpCarrierBase.h"

#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CCommand/StreamHeader.h"
#include "Core/Helper/CCommand/StreambufByteSink.h"
#include "Core/Helper/CommandTypes/BitScramble.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"
#include "Core/Network/DadiVor/CommandStream/CCommandHeader.h"
#include "Core/Network/DadiVor/Connection/ConnectionContainer.h"
#include "Core/Network/DadiVor/Connection/IConnection.h"
#include "Core/Network/DadiVor/PostCompletion.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"
#include "Core/Network/DadiVor/Tcp/TcpCarrierDeactivationState.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

#include <boost/asio/error.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <chrono>

namespace kxdadivor
{

namespace TcpCarrierBaseDetail
{

// Library counters: bytes written by stream carriers; stream carriers destroyed after a graceful
// and after a non-graceful end.
constexpr uint32_t BytesWrittenCounter = 3;
constexpr uint32_t GracefulEndCounter = 6;
constexpr uint32_t NonGracefulEndCounter = 7;
constexpr uint32_t DefaultAckAfterNumCmds = 10;
// Stand-alone acknowledgements are at least this far apart.
constexpr int64_t MinAckSpacingMicroseconds = 11;

// b is after a: 1 <= (b - a) mod 2^32 <= window.
bool IsAfter(uint32_t b, uint32_t a)
{
  const uint32_t distance = b - a;
  return distance >= 1 && distance <= TcpCarrierBase::AckWindow;
}

void CallAndClear(ICarrier::Handler& handler, const boost::system::error_code& error)
{
  if (!handler)
    return;
  // Moved out first: a callback runs at most once, even if it re-enters the carrier.
  // Posted, never called in place (the carrier's completion contract).
  ICarrier::Handler call = std::move(handler);
  handler = ICarrier::Handler();
  PostCompletion(call, error);
}

} // namespace TcpCarrierBaseDetail

using namespace TcpCarrierBaseDetail;

TcpCarrierBase::SendOperation::~SendOperation()
{
  if (SentHandler)
    kxhelper::LogF(400, L"TcpCarrierBase::SendOperation::~SendOperation(): Handler was not called");
  if (AckHandler)
    kxhelper::LogF(400, L"TcpCarrierBase::SendOperation::~SendOperation(): AckHandler was not called");
}

TcpCarrierBase::TcpCarrierBase(const boost::shared_ptr<IRemoteSession>& remoteSession, kxasyncwrapper::IStrand* strand,
                               boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory)
  : Carrier(remoteSession, strand, timerFactory)
{
  // The container's timer (the wait for a replacement connection) runs on the carrier's clock.
  const boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> factory = m_TimerFactory;
  std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> containerFactory(
      factory.get(), [factory](kxasyncwrapper::IDeadlineTimerFactory*) {});
  m_ConnectionContainer = boost::make_shared<ConnectionContainer>(
      remoteSession ? remoteSession->GetRemoteSessionNumber() : 0, containerFactory);
}

TcpCarrierBase::~TcpCarrierBase()
{
  if (SupportsEndSession())
    if (const boost::shared_ptr<CAsioStatistics> statistics = GetAsioStatistics())
      statistics->Increase(IsShutdownGracefully() ? GracefulEndCounter : NonGracefulEndCounter, 1);
}

int64_t TcpCarrierBase::Now() const
{
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool TcpCarrierBase::IsRoutingSession() const
{
  return m_RemoteSession->GetSessionType() == SessionType_RoutingSession;
}

bool TcpCarrierBase::HasLiveConnection() const
{
  const boost::shared_ptr<IConnection> connection = GetFirstConnection();
  return connection && !connection->IsClosing();
}

void TcpCarrierBase::SendRawData(const boost::shared_ptr<ICmdBuffer>& buffer, Handler handler)
{
  // Raw bytes outside the queues (nothing to move into the current send queue).
  if (!SendRawData(buffer, 0, std::vector<Handler>{handler}))
    Complete(handler, error::make_error_code(error::connection_missing));
}

void TcpCarrierBase::StopTransport()
{
  ClearCallbacks();
  CancelExtraTimers();
}

// ---- queueing ----

boost::system::error_code TcpCarrierBase::SendCmdHelperInternal(const CommandPtr& command, Handler handler,
                                                                Handler ackHandler, bool front)
{
  const uint64_t number = m_RemoteSession->GetRemoteSessionNumber();
  if (command->type == 0)
  {
    kxhelper::LogF(400, L"TcpCarrierBase::SendCmdHelperInternal: no command type set");
    command->LogCommand();
  }
  const bool ackNeeded = IsV2() && kxhelper::IsAckedCommandType(command->type);
  if (!ackNeeded && ackHandler)
  {
    Complete(ackHandler, error::make_error_code(error::ack_handler_needs_v2));
    ackHandler = Handler();
  }

  const SendOperationPtr operation = boost::make_shared<SendOperation>();
  operation->Type = command->type;
  operation->SentHandler = std::move(handler);
  operation->AckHandler = std::move(ackHandler);
  operation->AckNeeded = ackNeeded;
  operation->HeaderFlags = command->GetV2SegmentFlags();
  operation->Priority = command->priority;
  operation->Data.reserve(command->length);
  command->AppendPayload(operation->Data);
  const uint64_t bytes = operation->Data.size();

  if (front)
  {
    m_UrgentSendQueueBytes += bytes;
    m_UrgentSendQueue.push_front(operation);
  }
  else if (command->IsQueueBitSet())
  {
    m_UrgentSendQueueBytes += bytes;
    m_UrgentSendQueue.push_back(operation);
  }
  else
  {
    m_RegularSendQueueBytes += bytes;
    m_RegularSendQueue.push_back(operation);
    m_RegularSendOperations.push_back(operation);
  }
  m_LastQueued = operation;

  const uint64_t queued = m_UrgentSendQueueBytes + m_RegularSendQueueBytes;
  if (queued > MaxSendBytes)
  {
    kxhelper::LogF(IsRoutingSession() ? 300 : 70,
                   L"TcpCarrierBase[%1%]::SendCmdHelper(): SendQueue reached size limit, SendQueue: %2% (%3% Bytes), "
                   L"Sending %4%, ClientID %5%, %6%",
                   number, m_UrgentSendQueue.size() + m_RegularSendQueue.size(), queued, m_Sending, GetClientID(),
                   SessionTypeToString(m_RemoteSession->GetSessionType()));
    if (IsRoutingSession())
      EndCarrier(true, boost::shared_ptr<IConnection>());
  }
  return boost::system::error_code();
}

void TcpCarrierBase::AddSendCompletion(Handler handler, Handler ackHandler, bool)
{
  // The batch's handlers go to the command queued last, whichever queue it went to.
  const SendOperationPtr last = m_LastQueued.lock();
  if (!last)
  {
    Complete(handler, error::make_error_code(error::remote_session_already_ending));
    Complete(ackHandler, error::make_error_code(error::remote_session_already_ending));
    return;
  }
  last->SentHandler = std::move(handler);
  if (ackHandler && !last->AckNeeded)
    Complete(ackHandler, error::make_error_code(error::ack_handler_needs_v2));
  else
    last->AckHandler = std::move(ackHandler);
}

void TcpCarrierBase::MoveSendQueueToCurrentSendQueue(uint64_t count)
{
  const bool urgent = !m_UrgentSendQueue.empty();
  SendOperationQueue& queue = urgent ? m_UrgentSendQueue : m_RegularSendQueue;
  uint64_t& queueBytes = urgent ? m_UrgentSendQueueBytes : m_RegularSendQueueBytes;
  if (count < queue.size())
  {
    for (uint64_t i = 0; i < count; ++i)
    {
      const SendOperationPtr operation = queue.front();
      queue.pop_front();
      queueBytes -= operation->Data.size();
      m_CurrentSendQueueBytes += operation->Data.size();
      m_CurrentSendQueue.push_back(operation);
    }
  }
  else
  {
    if (m_CurrentSendQueue.empty())
      m_CurrentSendQueue.swap(queue);
    else
      m_CurrentSendQueue.insert(m_CurrentSendQueue.end(), queue.begin(), queue.end());
    queue.clear();
    m_CurrentSendQueueBytes += queueBytes;
    queueBytes = 0;
  }

  if (m_SendCacheBytes > MaxSendBytes)
  {
    kxhelper::LogF(IsRoutingSession() ? 300 : 70,
                   L"TcpCarrierBase[%1%]::MoveSendQueueToCurrentSendQueue(): SendCache reached size limit, SendCache: "
                   L"%2% (%3% Bytes) ClientID %4%, %5%",
                   m_RemoteSession->GetRemoteSessionNumber(), m_SendCache.size(), m_SendCacheBytes, GetClientID(),
                   SessionTypeToString(m_RemoteSession->GetSessionType()));
    if (IsRoutingSession())
      EndCarrier(true, boost::shared_ptr<IConnection>());
  }
}

void TcpCarrierBase::CopyIntoSendCacheHelper(const SendOperationPtr& operation)
{
  if (!operation->AckNeeded)
    return;
  if (!m_SendCache.empty() && operation->CmdNumber != static_cast<uint32_t>(m_SendCache.back()->CmdNumber + 1))
  {
    const uint32_t n = operation->CmdNumber;
    const uint32_t f = m_SendCache.front()->CmdNumber;
    const uint32_t l = m_SendCache.back()->CmdNumber;
    if (static_cast<uint32_t>(l - n) > AckWindow || static_cast<uint32_t>(n - f) > AckWindow)
      kxhelper::LogF(300,
                     L"TcpCarrierBase[%1%]::CopyIntoSendCacheHelper(): Tried to insert invalid CmdNumber %2%, "
                     L"SendCache %3% (%4% Bytes) [%5%, %6%]",
                     m_RemoteSession->GetRemoteSessionNumber(), n, m_SendCache.size(), m_SendCacheBytes, f, l);
    else
      kxhelper::LogF(70,
                     L"TcpCarrierBase[%1%]::CopyIntoSendCacheHelper(): Tried to insert duplicate CmdNumber %2%, "
                     L"SendCache %3% (%4% Bytes) [%5%, %6%]",
                     m_RemoteSession->GetRemoteSessionNumber(), n, m_SendCache.size(), m_SendCacheBytes, f, l);
    return;
  }
  m_SendCache.push_back(operation);
  m_SendCacheBytes += operation->Data.size();
}

void TcpCarrierBase::ResendSendCache()
{
  kxhelper::LogF(100, L"TcpCarrierBase[%1%]::ResendSendCache(): SendCacheSize %2% (%3% Bytes) [%4%,%5%]",
                 m_RemoteSession->GetRemoteSessionNumber(), m_SendCache.size(), m_SendCacheBytes,
                 m_SendCache.empty() ? 0 : m_SendCache.front()->CmdNumber,
                 m_SendCache.empty() ? 0 : m_SendCache.back()->CmdNumber);
  m_UrgentSendQueue.insert(m_UrgentSendQueue.begin(), m_SendCache.begin(), m_SendCache.end());
  m_UrgentSendQueueBytes += m_SendCacheBytes;
}

void TcpCarrierBase::GetPendingSendOperations(std::vector<kxhelper::CCommand>& commands,
                                              std::vector<Handler>& ackHandlers, std::vector<Handler>& handlers) const
{
  for (const SendOperationQueue* queue : {&m_UrgentSendQueue, &m_RegularSendQueue})
    for (const SendOperationPtr& operation : *queue)
    {
      // Data holds the payload as the stream writes it; the carrier that takes the command over
      // writes it again, so hand over the original bytes, not scrambled ones.
      std::vector<unsigned char> payload = operation->Data;
      if (kxhelper::IsScrambledCommandType(operation->Type))
        kxhelper::BitDescramble(payload.data(), payload.size());
      kxhelper::CCommand command(operation->Type, payload.data(), payload.size());
      command.priority = operation->Priority;
      commands.push_back(std::move(command));
      if (operation->AckHandler)
        ackHandlers.push_back(operation->AckHandler);
      if (operation->SentHandler)
        handlers.push_back(operation->SentHandler);
    }
  if (!m_SendCache.empty())
    kxhelper::LogF(70, L"TcpCarrierBase::GetPendingSendOperations(): SendCache size: %1%", m_SendCache.size());
}

boost::shared_ptr<CarrierDeactivationState> TcpCarrierBase::CreateDeactivationState()
{
  std::vector<kxhelper::CCommand> commands;
  std::vector<Handler> ackHandlers;
  std::vector<Handler> handlers;
  GetPendingSendOperations(commands, ackHandlers, handlers);
  if (m_Ending)
  {
    // The state now holds these handlers and the carrier that takes over completes them; failing
    // the pending operations next must not complete them a second time.
    for (const SendOperationQueue* queue : {&m_UrgentSendQueue, &m_RegularSendQueue})
      for (const SendOperationPtr& operation : *queue)
      {
        operation->SentHandler = Handler();
        operation->AckHandler = Handler();
      }
  }
  return boost::make_shared<TcpCarrierDeactivationState>(std::move(commands), std::move(ackHandlers),
                                                         std::move(handlers));
}

void TcpCarrierBase::FailPendingSendOperations()
{
  const boost::system::error_code ending = error::make_error_code(error::remote_session_already_ending);
  std::deque<boost::weak_ptr<SendOperation>> regular;
  regular.swap(m_RegularSendOperations);
  for (const boost::weak_ptr<SendOperation>& entry : regular)
    if (const SendOperationPtr operation = entry.lock())
    {
      CallAndClear(operation->SentHandler, ending);
      CallAndClear(operation->AckHandler, ending);
    }
  for (std::pair<SendOperationQueue*, uint64_t*> queue :
       {std::make_pair(&m_SendCache, &m_SendCacheBytes), std::make_pair(&m_CurrentSendQueue, &m_CurrentSendQueueBytes),
        std::make_pair(&m_RegularSendQueue, &m_RegularSendQueueBytes),
        std::make_pair(&m_UrgentSendQueue, &m_UrgentSendQueueBytes)})
  {
    SendOperationQueue taken;
    taken.swap(*queue.first);
    *queue.second = 0;
    for (const SendOperationPtr& operation : taken)
    {
      CallAndClear(operation->SentHandler, ending);
      CallAndClear(operation->AckHandler, ending);
    }
  }
}

void TcpCarrierBase::PruneRegularSendOperations()
{
  while (!m_RegularSendOperations.empty() && m_RegularSendOperations.front().expired())
    m_RegularSendOperations.pop_front();
}

CarrierQueueStatistics TcpCarrierBase::GetQueueStatistics() const
{
  CarrierQueueStatistics statistics;
  statistics.sendQueueCount = m_UrgentSendQueue.size() + m_RegularSendQueue.size();
  statistics.sendQueueBytes = m_UrgentSendQueueBytes + m_RegularSendQueueBytes;
  statistics.currentSendQueueCount = m_CurrentSendQueue.size();
  statistics.currentSendQueueBytes = m_CurrentSendQueueBytes;
  statistics.sendCacheCount = m_SendCache.size();
  statistics.sendCacheBytes = m_SendCacheBytes;
  statistics.deactivationValue = static_cast<uint32_t>(GetTotalReconnectCount());
  return statistics;
}

// ---- writing ----

void TcpCarrierBase::SendCompleteQueue(bool onlyFirst)
{
  if (!m_ConnectionContainer->HasConnections() &&
      !(GetType() == Type_Http && m_RemoteSession->GetDirection() == Dir_Incoming))
  {
    m_Sending = false;
    kxhelper::LogF(200,
                   L"TcpCarrierBase[%1%]::SendCompleteQueue(): No Connections, %2%, %3%, Ending %4%, SendQueue %5%, "
                   L"CurrentSendQueue %6%, SendCache %7%",
                   m_RemoteSession->GetRemoteSessionNumber(), CarrierTransportTypeToString(GetType()),
                   DirectionToString(m_RemoteSession->GetDirection()), m_Ending,
                   m_UrgentSendQueue.size() + m_RegularSendQueue.size(), m_CurrentSendQueue.size(), m_SendCache.size());
    return;
  }

  const SendOperationQueue& queue = m_UrgentSendQueue.empty() ? m_RegularSendQueue : m_UrgentSendQueue;
  const SendOperationPtr first = queue.front();
  const bool v2 = IsV2();
  const uint64_t headerSize = v2 ? kxhelper::StreamHeaderV2Size : kxhelper::StreamHeaderV1Size;
  const boost::shared_ptr<AsioSettings> settings = GetAsioSettings();
  const uint64_t limit = settings ? settings->GetRemoteSessionChunkSize() : 0;

  // The buffer is sized for the whole write in advance: a stream buffer grows only by what each
  // append lacks, so growing it command by command would copy the write over and over.
  uint64_t reserve = 0;
  {
    uint64_t taken = 0;
    for (const SendOperationPtr& operation : queue)
    {
      const uint64_t framed = operation->Data.size() + headerSize;
      if (limit != 0 && taken > 0 && reserve + framed > limit)
        break;
      reserve += framed;
      ++taken;
      if (onlyFirst)
        break;
    }
  }
  const boost::shared_ptr<CmdBufferImpl> buffer = boost::make_shared<CmdBufferImpl>(static_cast<size_t>(reserve));
  kxhelper::StreambufByteSink sink(buffer->GetStreambuf());

  uint64_t count = 0;
  uint64_t bytes = 0;
  uint32_t priority = 0;
  for (const SendOperationPtr& operation : queue)
  {
    operation->FramedSize = operation->Data.size() + headerSize;
    if (limit != 0 && count > 0 && bytes + operation->FramedSize > limit)
      break;
    if (operation->AckNeeded && !operation->Numbered)
    {
      operation->CmdNumber = ++m_LastCmdSent;
      operation->Numbered = true;
    }
    CopyIntoSendCacheHelper(operation);
    if (v2)
    {
      m_LastAckSent = m_LastCmdReceived;
      const uint32_t flags = operation->HeaderFlags | (operation->AckNeeded ? 3u : 2u);
      kxhelper::CCommand::PushHeaderInStreambufV2(sink, operation->Type, static_cast<uint32_t>(operation->Data.size()),
                                                  operation->AckNeeded ? operation->CmdNumber : 0, m_LastAckSent,
                                                  flags);
    }
    else
    {
      kxhelper::CCommand::PushHeaderInStreambufV1(sink, static_cast<uint8_t>(operation->Type),
                                                  static_cast<uint16_t>(operation->Data.size()));
    }
    sink.Append(operation->Data.data(), operation->Data.size());
    priority = std::max(priority, operation->Priority);
    ++count;
    if (onlyFirst)
      break;
    bytes += operation->FramedSize;
  }
  buffer->SetTag(static_cast<int32_t>(priority));

  const boost::shared_ptr<Carrier> self = SharedThis();
  const boost::shared_ptr<IRemoteSession> session = m_RemoteSession;
  kxasyncwrapper::IStrand* strand = m_Strand;
  const uint64_t write = ++m_WriteCount;
  Handler callback = [self, session, strand, first, count, write](const boost::system::error_code& error) {
    auto* carrier = static_cast<TcpCarrierBase*>(self.get());
    if (strand->RunningInThisThread())
      carrier->HandleWrite(error, first, count, write);
    else
      strand->Post([self, first, count, write, error]() {
        static_cast<TcpCarrierBase*>(self.get())->HandleWrite(error, first, count, write);
      });
  };
  // Set before the hand-over: a connection may complete the write at once.
  m_WriteInFlight = write;
  if (SendRawData(buffer, count, std::vector<Handler>{std::move(callback)}))
  {
    m_LastSendTime = Now();
  }
  else
  {
    m_WriteInFlight = 0;
    m_Sending = false;
  }
}

void TcpCarrierBase::AbandonWriteInFlight()
{
  if (!m_Sending || m_WriteInFlight == 0)
    return;
  kxhelper::LogF(100, L"TcpCarrierBase[%1%]::AbandonWriteInFlight(): CurrentSendQueue %2% (%3% Bytes)",
                 m_RemoteSession->GetRemoteSessionNumber(), m_CurrentSendQueue.size(), m_CurrentSendQueueBytes);
  m_WriteInFlight = 0;
  SendOperationQueue taken;
  taken.swap(m_CurrentSendQueue);
  m_CurrentSendQueueBytes = 0;
  const boost::system::error_code aborted = boost::asio::error::connection_aborted;
  for (const SendOperationPtr& operation : taken)
  {
    if (operation->AckNeeded)
      continue;
    CallAndClear(operation->SentHandler, aborted);
    CallAndClear(operation->AckHandler, aborted);
  }
  m_Sending = false;
  PruneRegularSendOperations();
}

void TcpCarrierBase::HandleWrite(const boost::system::error_code& error, const SendOperationPtr& first, uint64_t count,
                                 uint64_t write)
{
  const uint64_t number = m_RemoteSession->GetRemoteSessionNumber();
  if (write != m_WriteInFlight)
  {
    // An abandoned write on a connection the carrier no longer has; its commands were dealt with.
    kxhelper::LogF(100, L"TcpCarrierBase[%1%]::HandleWrite(): late completion of an abandoned write, count %2%, %3%",
                   number, count, error);
    return;
  }
  m_WriteInFlight = 0;
  if (error)
  {
    kxhelper::LogF(100, L"TcpCarrierBase[%1%]::HandleWrite(): Error %2% (%3%), count %4%", number, error.value(),
                   kxhelper::LogDetail::Text(error.message().c_str()), count);
    // A late failure of a write on a connection the carrier no longer uses (the reconnect moved
    // on and a new write is in flight) must not take that new write's commands.
    if (std::find(m_CurrentSendQueue.begin(), m_CurrentSendQueue.end(), first) != m_CurrentSendQueue.end())
    {
      SendOperationQueue taken;
      taken.swap(m_CurrentSendQueue);
      m_CurrentSendQueueBytes = 0;
      for (const SendOperationPtr& operation : taken)
      {
        if (operation->AckNeeded)
          continue;
        CallAndClear(operation->SentHandler, error);
        CallAndClear(operation->AckHandler, error);
      }
      m_Sending = false;
    }
    PruneRegularSendOperations();
    OnSendCompleted();
    // The failed write's connection is gone; a replacement may already be up (a reconnect that
    // finished while the write was still out). Without one nothing is started.
    if (!IsReconnecting() && HasLiveConnection())
      TriggerSend(false);
    return;
  }

  if (m_CurrentSendQueue.empty())
  {
    if (!m_Ending)
      kxhelper::LogF(300,
                     L"TcpCarrierBase[%1%]::HandleWrite(): CurrentSendQueue empty but RemoteSession is not ending, "
                     L"Sending %2%",
                     number, m_Sending);
    m_Sending = false;
    OnSendCompleted();
    return;
  }

  const auto found = std::find(m_CurrentSendQueue.begin(), m_CurrentSendQueue.end(), first);
  if (found != m_CurrentSendQueue.end())
  {
    uint64_t sum = 0;
    auto position = found;
    for (uint64_t i = 0; i < count; ++i, ++position)
    {
      if (position == m_CurrentSendQueue.end())
      {
        kxhelper::LogF(400, L"TcpCarrierBase[%1%]::HandleWrite(): End of CurrentSendQueue reached", number);
        m_Sending = false;
        OnSendCompleted();
        return;
      }
      (*position)->Written = true;
      sum += (*position)->FramedSize;
    }
    m_CongestionControl.BytesWereSent(sum);
    AddBytesSent(sum);
    if (const boost::shared_ptr<CAsioStatistics> statistics = GetAsioStatistics())
      statistics->Increase(BytesWrittenCounter, sum);
  }
  else
  {
    kxhelper::LogF(400, L"TcpCarrierBase[%1%]::HandleWrite(): SendOperation not found, Ending %2%", number, m_Ending);
  }

  while (!m_CurrentSendQueue.empty() && m_CurrentSendQueue.front()->Written)
  {
    const SendOperationPtr operation = m_CurrentSendQueue.front();
    m_CurrentSendQueue.pop_front();
    m_CurrentSendQueueBytes -= operation->Data.size();
    CallAndClear(operation->SentHandler, boost::system::error_code());
  }
  PruneRegularSendOperations();
  m_Sending = false;
  // A reconnect request held back during this write goes out now, whatever the write's result.
  OnSendCompleted();
  TriggerSend(false);
}

// ---- acknowledgements ----

void TcpCarrierBase::HandleAckNumber(uint32_t ackNumber, uint32_t commandNumber, uint16_t commandType)
{
  if (static_cast<int32_t>(m_LastCmdSent - ackNumber) < 0)
  {
    kxhelper::LogF(200,
                   L"TcpCarrierBase[%1%]::HandleAckNumber(): Client %2% sent invalid AckNumber %3%, CmdNumber: %4%, "
                   L"LastAckRecv: %5%, LastCmdSent: %6%, CCmd %7%",
                   m_RemoteSession->GetRemoteSessionNumber(), GetClientID(), ackNumber, commandNumber,
                   m_LastAckReceived, m_LastCmdSent, kxhelper::GetCommandTypeName(commandType));
    return;
  }
  if (ackNumber == m_LastAckReceived)
    return;
  if (!IsAfter(ackNumber, m_LastAckReceived))
  {
    kxhelper::LogF(70,
                   L"TcpCarrierBase[%1%]::HandleAckNumber(): unexpected AckNumber %2%, LastAckReceived %3%, ClientID "
                   L"%4%, %5%",
                   m_RemoteSession->GetRemoteSessionNumber(), ackNumber, m_LastAckReceived, GetClientID(),
                   SessionTypeToString(m_RemoteSession->GetSessionType()));
    return;
  }
  m_LastAckReceived = ackNumber;
  while (!m_SendCache.empty())
  {
    const SendOperationPtr operation = m_SendCache.front();
    if (IsAfter(operation->CmdNumber, m_LastAckReceived))
      break;
    m_SendCache.pop_front();
    m_SendCacheBytes -= operation->Data.size();
    CallAndClear(operation->SentHandler, boost::system::error_code());
    CallAndClear(operation->AckHandler, boost::system::error_code());
  }
  PruneRegularSendOperations();
}

void TcpCarrierBase::QueueAck()
{
  SendCmdInternal(boost::make_shared<kxhelper::CCommand>(kxhelper::CMD_ACK), Handler(), Handler(), false);
  m_LastAckSentTime = Now();
}

void TcpCarrierBase::CommandNumberAccepted()
{
  if (m_Ending)
    return;
  const boost::shared_ptr<AsioSettings> settings = GetAsioSettings();
  const uint32_t ackAfter = settings ? settings->GetAckAfterNumCmds() : DefaultAckAfterNumCmds;
  if (IsSendQueueEmpty() && static_cast<uint32_t>(m_LastCmdReceived - m_LastAckSent) > ackAfter &&
      Now() - m_LastAckSentTime >= MinAckSpacingMicroseconds)
  {
    QueueAck();
    return;
  }
  StartSendAckTimer();
}

void TcpCarrierBase::StartSendAckTimer()
{
  if (m_Ending)
    return;
  m_AckTimerStartTime = Now();
  if (m_SendAckTimerArmed)
    return;
  m_SendAckTimerArmed = true;
  m_SendAckTimer->ExpiresFromNow(boost::posix_time::milliseconds(SendAckTimeoutMs));
  m_SendAckTimer->AsyncWait(
      WrapOnStrand([this](const boost::system::error_code& error) { HandleSendAckTimer(error); }));
}

void TcpCarrierBase::HandleSendAckTimer(const boost::system::error_code& error)
{
  if (error || !m_SendAckTimerArmed)
    return;
  m_SendAckTimerArmed = false;
  if (m_AckTimerStartTime <= m_LastAckSentTime || m_AckTimerStartTime <= m_LastSendTime)
    return;
  if (IsSendQueueEmpty() && m_LastCmdReceived != m_LastAckSent)
  {
    QueueAck();
    return;
  }
  kxhelper::LogF(70,
                 L"TcpCarrierBase[%1%]::HandleSendAckTimer(): Tried to send unnecessary ack, LastCmdReived: %2%, "
                 L"LastAckSent: %3%, SendQueueSize %4%",
                 m_RemoteSession->GetRemoteSessionNumber(), m_LastCmdReceived, m_LastAckSent,
                 m_UrgentSendQueue.size() + m_RegularSendQueue.size());
}

void TcpCarrierBase::PrepareReceivedCommand(kxhelper::CCommand& command, const CCommandHeader& header,
                                            const boost::shared_ptr<ICmdBuffer>&)
{
  if (header.IsV2())
    command.SetSegmentFlagsFromV2(header.flags);
}

} // namespace kxdadivor
