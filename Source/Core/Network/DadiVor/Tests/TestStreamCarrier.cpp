#include "Core/Network/DadiVor/Tests/TestStreamCarrier.h"

#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CCommand/StreamHeader.h"
#include "Core/Helper/CCommand/StreambufByteSink.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"
#include "Core/Network/DadiVor/Connection/ConnectionContainer.h"
#include "Core/Network/DadiVor/Connection/IConnection.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

#include <boost/make_shared.hpp>

#include <future>

namespace DadiVorTests
{

boost::shared_ptr<TestStreamCarrier>
TestStreamCarrier::Create(const boost::shared_ptr<kxdadivor::IRemoteSession>& session, const Options& options,
                          boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory)
{
  return boost::make_shared<TestStreamCarrier>(session, options, std::move(timerFactory));
}

TestStreamCarrier::TestStreamCarrier(const boost::shared_ptr<kxdadivor::IRemoteSession>& session,
                                     const Options& options,
                                     boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory)
  : Carrier(session, &session->GetStrand(), timerFactory)
  , m_Options(options)
{
  // The container takes a std::shared_ptr; keep the factory alive through the alias.
  std::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> containerFactory;
  if (timerFactory)
    containerFactory.reset(timerFactory.get(), [timerFactory](kxasyncwrapper::IDeadlineTimerFactory*) {});
  m_ConnectionContainer =
      boost::make_shared<kxdadivor::ConnectionContainer>(session->GetRemoteSessionNumber(), containerFactory);
}

TestStreamCarrier::~TestStreamCarrier() = default;

void TestStreamCarrier::RunOnStrand(const std::function<void()>& work)
{
  std::promise<void> done;
  GetStrand().Post([&]() {
    work();
    done.set_value();
  });
  done.get_future().wait();
}

void TestStreamCarrier::SendRawData(const boost::shared_ptr<kxdadivor::ICmdBuffer>& buffer, Handler handler)
{
  const boost::shared_ptr<kxdadivor::IConnection> connection = GetFirstConnection();
  if (!connection)
  {
    Complete(handler, kxdadivor::error::make_error_code(kxdadivor::error::connection_missing));
    return;
  }
  AddBytesSent(buffer->Size());
  connection->SendData(buffer, handler);
}

void TestStreamCarrier::StartRead()
{
  for (const boost::shared_ptr<kxdadivor::IConnection>& connection : GetConnections())
    connection->StartRead();
}

kxdadivor::CarrierQueueStatistics TestStreamCarrier::GetQueueStatistics() const
{
  kxdadivor::CarrierQueueStatistics statistics;
  statistics.sendQueueCount = m_SendQueue.size();
  for (const Entry& entry : m_SendQueue)
    statistics.sendQueueBytes += entry.command->length;
  statistics.sendCacheCount = m_SendCache.size();
  for (const auto& entry : m_SendCache)
    statistics.sendCacheBytes += entry.second.command->length;
  return statistics;
}

void TestStreamCarrier::AddSendCompletion(Handler handler, Handler ackHandler, bool)
{
  // The batch completes with its last command.
  Entry& last = m_SendQueue.back();
  last.handler = std::move(handler);
  last.ackHandler = std::move(ackHandler);
}

boost::system::error_code TestStreamCarrier::SendCmdHelperInternal(const CommandPtr& command, Handler handler,
                                                                   Handler ackHandler, bool urgent)
{
  if (ackHandler && !IsV2())
  {
    Complete(ackHandler, kxdadivor::error::make_error_code(kxdadivor::error::ack_handler_needs_v2));
    ackHandler = Handler();
  }
  if (m_Options.dropQueued)
    return boost::system::error_code();
  Entry entry{command, std::move(handler), std::move(ackHandler)};
  if (urgent)
    m_SendQueue.push_front(std::move(entry));
  else
    m_SendQueue.push_back(std::move(entry));
  return boost::system::error_code();
}

void TestStreamCarrier::SendCompleteQueue(bool)
{
  std::vector<Entry> batch(m_SendQueue.begin(), m_SendQueue.end());
  m_SendQueue.clear();
  const boost::shared_ptr<kxdadivor::CmdBufferImpl> buffer = boost::make_shared<kxdadivor::CmdBufferImpl>();
  kxhelper::StreambufByteSink sink(buffer->GetStreambuf());
  for (Entry& entry : batch)
  {
    const kxhelper::CCommand& command = *entry.command;
    if (!m_Options.speakV2)
    {
      command.WriteV1FramedToStreambuf(sink);
      continue;
    }
    uint32_t flags = kxhelper::StreamHeaderV2AckNumberValid;
    uint32_t number = 0;
    if (kxhelper::IsAckedCommandType(command.type))
    {
      number = ++m_LastCmdSent;
      flags |= kxhelper::StreamHeaderV2CommandNumberValid;
    }
    m_LastAckSent = m_LastCmdReceived;
    kxhelper::CCommand::PushHeaderInStreambufV2(sink, command.type, static_cast<uint32_t>(command.length), number,
                                                m_LastAckSent, flags);
    command.WritePayloadToStreambuf(sink);
    if (number != 0 && entry.ackHandler)
    {
      m_SendCache[number] = Entry{entry.command, Handler(), entry.ackHandler};
      entry.ackHandler = Handler();
    }
  }
  const boost::shared_ptr<TestStreamCarrier> self = boost::static_pointer_cast<TestStreamCarrier>(shared_from_this());
  const uint64_t bytes = buffer->Size();
  m_CongestionControl.BytesToSend(bytes);
  SendRawData(buffer, [self, batch, bytes](const boost::system::error_code& error) {
    self->GetStrand().Post([self, batch, bytes, error]() { self->WriteCompleted(batch, bytes, error); });
  });
}

void TestStreamCarrier::WriteCompleted(const std::vector<Entry>& batch, uint64_t bytes,
                                       const boost::system::error_code& error)
{
  m_Sending = false;
  m_CongestionControl.BytesWereSent(bytes);
  for (const Entry& entry : batch)
  {
    Complete(entry.handler, error);
    // Written without a number (or failed): nothing will acknowledge it.
    Complete(entry.ackHandler,
             error ? error : kxdadivor::error::make_error_code(kxdadivor::error::ack_handler_needs_v2));
  }
  TriggerSend(false);
}

void TestStreamCarrier::HandleAckNumber(uint32_t ackNumber, uint32_t, uint16_t)
{
  ++m_AckNumbersHandled;
  m_LastAckReceived = ackNumber;
  while (!m_SendCache.empty() && static_cast<int32_t>(ackNumber - m_SendCache.begin()->first) >= 0)
  {
    Complete(m_SendCache.begin()->second.ackHandler, boost::system::error_code());
    m_SendCache.erase(m_SendCache.begin());
  }
}

void TestStreamCarrier::CommandNumberAccepted()
{
  if (++m_Unacknowledged < m_Options.ackEvery)
    return;
  m_Unacknowledged = 0;
  if (IsSendQueueEmpty() && !IsEnding())
    SendCmdInternal(boost::make_shared<kxhelper::CCommand>(kxhelper::CMD_ACK), Handler(), Handler());
}

void TestStreamCarrier::FailPendingSendOperations()
{
  const boost::system::error_code ending =
      kxdadivor::error::make_error_code(kxdadivor::error::remote_session_already_ending);
  for (const Entry& entry : m_SendQueue)
  {
    Complete(entry.handler, ending);
    Complete(entry.ackHandler, ending);
  }
  m_SendQueue.clear();
  for (const auto& entry : m_SendCache)
    Complete(entry.second.ackHandler, ending);
  m_SendCache.clear();
}

} // namespace DadiVorTests
