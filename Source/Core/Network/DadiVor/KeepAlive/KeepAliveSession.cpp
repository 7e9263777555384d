#include "Core/Network/DadiVor/KeepAlive/KeepAliveSession.h"

#include "Core/Helper/AsyncWrapper/AsioStrand.h"
#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/Carrier/CarrierType.h"
#include "Core/Helper/Clock/TimeOfDay.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Core/Network/DadiVor/Carrier/Carrier.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

#include <boost/system/error_code.hpp>

#include <algorithm>

namespace kxdadivor
{

namespace KeepAliveSessionDetail
{

// Reasons of DisconnectAndEndSession.
constexpr int32_t EndReasonKeepAliveStop = 11;
constexpr uint32_t DefaultMaxSend = 0x100000;
constexpr uint32_t DefaultChunkSize = 0x40000;

} // namespace KeepAliveSessionDetail

KeepAliveSession::KeepAliveSession()
  : m_Strand(std::make_unique<kxasyncwrapper::AsioStrand>(kxasyncwrapper::GetDefaultIOService()))
{
}

KeepAliveSession::~KeepAliveSession() = default;

void KeepAliveSession::SetOfflineQueueLimits(uint64_t bytes, uint64_t entries)
{
  m_OfflineQueueBytes = bytes;
  m_OfflineQueueEntries = entries;
}

void KeepAliveSession::Send(const kxhelper::CCommand& command, bool keep, const SentCallback& callback)
{
  PostSend(std::make_shared<std::vector<kxhelper::CCommand>>(1, command), keep, callback);
}

void KeepAliveSession::Send(kxhelper::CCommand&& command, bool keep, const SentCallback& callback)
{
  auto commands = std::make_shared<std::vector<kxhelper::CCommand>>();
  commands->push_back(std::move(command));
  PostSend(std::move(commands), keep, callback);
}

void KeepAliveSession::Send(const std::vector<kxhelper::CCommand>& commands, bool keep, const SentCallback& callback)
{
  if (commands.empty())
    return;
  PostSend(std::make_shared<std::vector<kxhelper::CCommand>>(commands), keep, callback);
}

void KeepAliveSession::Send(std::vector<kxhelper::CCommand>&& commands, bool keep, const SentCallback& callback)
{
  if (commands.empty())
    return;
  PostSend(std::make_shared<std::vector<kxhelper::CCommand>>(std::move(commands)), keep, callback);
}

void KeepAliveSession::PostSend(std::shared_ptr<std::vector<kxhelper::CCommand>> commands, bool keep,
                                const SentCallback& callback)
{
  boost::shared_ptr<KeepAliveSession> self = shared_from_this();
  m_Strand->Post([self, commands, keep, callback]() { self->SendOnStrand(*commands, keep, callback); });
}

void KeepAliveSession::SendOnStrand(std::vector<kxhelper::CCommand>& commands, bool keep, const SentCallback& callback)
{
  if (!IsReadyToSend())
  {
    // Without a connection nothing drains the queue: a peer-less client must not grow it forever.
    uint64_t bytes = 0;
    for (const kxhelper::CCommand& command : commands)
      bytes += command.length;
    if (m_SendQueue.size() + commands.size() > m_OfflineQueueEntries || m_QueuedBytes + bytes > m_OfflineQueueBytes)
    {
      kxhelper::LogF(300,
                     L"KeepAliveSession::Send(): SendQueue full while offline: %1% (%2% Bytes), refusing %3% "
                     L"commands (%4% Bytes)",
                     m_SendQueue.size(), m_QueuedBytes, commands.size(), bytes);
      if (callback)
        callback(error::make_error_code(error::send_queue_limit_reached));
      return;
    }
  }
  for (kxhelper::CCommand& command : commands)
    EnqueueCommand(std::move(command), keep);
  if (callback)
    m_SendQueue.back().sentCallback = callback;
  TriggerSend();
}

void KeepAliveSession::StartKeepAlive()
{
  boost::shared_ptr<KeepAliveSession> self = shared_from_this();
  m_Strand->Dispatch([self]() { self->HandleStartKeepAlive(); });
}

void KeepAliveSession::StopKeepAlive()
{
  boost::shared_ptr<KeepAliveSession> self = shared_from_this();
  m_Strand->Dispatch([self]() { self->StopKeepAliveInternal(); });
}

void KeepAliveSession::StopKeepAliveInternal()
{
  HandleStopKeepAlive();
  const boost::shared_ptr<IRemoteSession> session = m_RemoteSession.lock();
  if (!session)
  {
    kxhelper::LogF(300, L"KeepAliveSession::StopKeepAliveInternal: no remote session");
    return;
  }
  if (session->GetRemoteSessionNumber() != m_ExpectedRemoteSessionNumber)
    kxhelper::LogF(300, L"RemoteSession %1% being closed does not match the existing remote session %2%",
                   session->GetRemoteSessionNumber(), m_ExpectedRemoteSessionNumber);
  kxhelper::LogF(70, L"KeepAliveSession::StopKeepAliveInternal: ending remote session");
  session->DisconnectAndEndSession(KeepAliveSessionDetail::EndReasonKeepAliveStop);
}

void KeepAliveSession::EnqueueCommand(kxhelper::CCommand&& command, bool keep)
{
  m_QueuedBytes += command.length;
  m_SendQueue.push_back(SendQueueEntry{std::move(command), SentCallback(), keep});
}

void KeepAliveSession::KeepAliveChannelInitialized(const boost::shared_ptr<IRemoteSession>& session)
{
  if (!session)
    return;
  if (session->GetRemoteSessionNumber() != m_ExpectedRemoteSessionNumber)
    kxhelper::LogF(200,
                   L"KeepAliveSession::KeepAliveChannelInitialized: RemoteSession %1% does not match expected "
                   L"RemoteSession %2%",
                   session->GetRemoteSessionNumber(), m_ExpectedRemoteSessionNumber);
  std::wstring address;
  if (const boost::shared_ptr<Carrier> carrier =
          boost::dynamic_pointer_cast<Carrier>(session->GetCarrierIfStable(kxhelper::CarrierType::PrimaryCarrier)))
  {
    const boost::asio::ip::address remote = carrier->GetRemoteAddress();
    if (!remote.is_unspecified())
      address = kxstd::Utf8ToWString(remote.to_string());
  }
  kxhelper::LogF(300,
                 L"KeepAliveSession::KeepAliveChannelInitialized(): KeepAlive-Connection initialized with ID %1% "
                 L"(IP: %2%), SendQueue %3% (%4% Bytes), SendIndex %5%, AckIndex %6%, RemoteSessionID %7%",
                 session->GetClientID(), address, m_SendQueue.size(), m_QueuedBytes, m_SendIndex, m_AckIndex,
                 session->GetRemoteSessionNumber());
}

void KeepAliveSession::HandleNewRemoteSession(const boost::shared_ptr<IRemoteSession>& session)
{
  if (!session)
  {
    kxhelper::LogF(400, L"KeepAliveSession::HandleNewRemoteSession: remote session is null");
    return;
  }
  m_RemoteSession = session;
  m_ExpectedRemoteSessionNumber = session->GetRemoteSessionNumber();
}

void KeepAliveSession::HandleEndRemoteSession()
{
  m_RemoteSession.reset();
}

void KeepAliveSession::PurgeSendQueue()
{
  const auto firstDropped = std::stable_partition(m_SendQueue.begin(), m_SendQueue.end(),
                                                  [](const SendQueueEntry& entry) { return entry.keep; });
  for (auto entry = firstDropped; entry != m_SendQueue.end(); ++entry)
  {
    if (entry->sentCallback)
      entry->sentCallback(error::make_error_code(error::remote_session_already_ending));
    m_QueuedBytes -= entry->command.length;
  }
  m_SendQueue.erase(firstDropped, m_SendQueue.end());
}

void KeepAliveSession::SendCompleteQueue()
{
  const boost::shared_ptr<IRemoteSession> session = m_RemoteSession.lock();
  if (!session)
  {
    kxhelper::LogF(400, L"KeepAliveSession::SendCompleteQueue(): KeepAliveSession is NULL. SHOULD NOT HAPPEN!");
    return;
  }
  const int64_t start = kxhelper::GetTimeOfDayMicroseconds();
  PurgeSendQueue();
  m_UnwrittenBytes = 0;
  m_SendIndex = 0;
  m_AckIndex = 0;
  m_HandedOverCount = 0;
  kxhelper::LogF(200,
                 L"KeepAliveSession::SendCompleteQueue(): SendQueue: %1% (%2% Bytes), RemoteSession %3% (ClientID "
                 L"%4%), Time: %5% ms",
                 m_SendQueue.size(), m_QueuedBytes, session->GetRemoteSessionNumber(), session->GetClientID(),
                 (kxhelper::GetTimeOfDayMicroseconds() - start) / 1000);
  StartSend();
}

void KeepAliveSession::TriggerSend()
{
  StartSend();
}

void KeepAliveSession::HandleStartKeepAlive()
{
}

void KeepAliveSession::HandleStopKeepAlive()
{
}

void KeepAliveSession::StartSend()
{
  uint64_t maxSend = KeepAliveSessionDetail::DefaultMaxSend;
  uint64_t chunkSize = KeepAliveSessionDetail::DefaultChunkSize;
  if (const boost::shared_ptr<AsioSettings> settings = GetAsioSettings())
  {
    maxSend = settings->GetKeepAliveSessionMaxSend();
    chunkSize = settings->GetKeepAliveSessionChunkSize();
  }
  const boost::shared_ptr<IRemoteSession> session = m_RemoteSession.lock();
  if (!session)
    return;
  if (!IsReadyToSend() || m_HandedOverCount >= m_SendQueue.size() || m_UnwrittenBytes >= maxSend)
    return;
  const uint64_t number = session->GetRemoteSessionNumber();
  std::vector<kxhelper::CCommand> batch;
  uint64_t batchBytes = 0;
  for (size_t position = m_HandedOverCount; position < m_SendQueue.size(); ++position)
  {
    const SendQueueEntry& entry = m_SendQueue[position];
    const uint64_t length = entry.command.length;
    // A command larger than the limit goes alone once nothing else is on its way; waiting for
    // room it can never have would hold back the queue behind it for good.
    if (maxSend < m_UnwrittenBytes + length && m_UnwrittenBytes != 0)
      break;
    if (chunkSize < batchBytes + length && !batch.empty())
    {
      HandOver(*session, std::move(batch), number);
      batch = std::vector<kxhelper::CCommand>();
      batchBytes = 0;
    }
    batch.push_back(entry.command);
    m_UnwrittenBytes += length;
    batchBytes += length;
    ++m_HandedOverCount;
  }
  if (!batch.empty())
    HandOver(*session, std::move(batch), number);
}

void KeepAliveSession::HandOver(IRemoteSession& session, std::vector<kxhelper::CCommand>&& batch,
                                uint64_t remoteSessionNumber)
{
  const uint64_t count = batch.size();
  boost::shared_ptr<KeepAliveSession> self = shared_from_this();
  // Posted, never run inside the remote session's call: the walk that hands over may still run.
  auto written = [self, count, remoteSessionNumber](const boost::system::error_code& error) {
    self->m_Strand->Post([self, error, count, remoteSessionNumber]() {
      self->HandleWriteAck(error, false, count, remoteSessionNumber);
    });
  };
  auto acknowledged = [self, count, remoteSessionNumber](const boost::system::error_code& error) {
    self->m_Strand->Post(
        [self, error, count, remoteSessionNumber]() { self->HandleWriteAck(error, true, count, remoteSessionNumber); });
  };
  session.PostCmds(std::move(batch), written, acknowledged, kxhelper::CarrierType::BestCarrier);
}

void KeepAliveSession::HandleWriteAck(const boost::system::error_code& error, bool kind, uint64_t count,
                                      uint64_t remoteSessionNumber)
{
  if (count > m_SendQueue.size())
  {
    kxhelper::LogF(400, L"KeepAliveSession::HandleWriteAck(): Count %1%, SendQueue %2% (%3% Bytes)", count,
                   m_SendQueue.size(), m_QueuedBytes);
    return;
  }
  const bool succeeded = !error || (kind && error == error::make_error_code(error::ack_handler_needs_v2));
  if (!succeeded)
  {
    kxhelper::LogF(70, L"KeepAliveSession::HandleWriteAck(): Count=%1%, SendQueue: %2% (%3% Bytes), Error: %4%", count,
                   m_SendQueue.size(), m_QueuedBytes, error);
    return;
  }
  if (remoteSessionNumber != m_ExpectedRemoteSessionNumber)
    return;
  // The count alone says nothing of where the range starts; one running past the queue must not
  // touch entries that are not there.
  const uint64_t start = kind ? m_AckIndex : m_SendIndex;
  if (start + count > m_SendQueue.size())
  {
    kxhelper::LogF(400, L"KeepAliveSession::HandleWriteAck(): Count %1%, SendQueue %2% (%3% Bytes)", count,
                   m_SendQueue.size(), m_QueuedBytes);
    return;
  }
  if (!kind)
  {
    for (uint64_t position = start; position < start + count; ++position)
    {
      SendQueueEntry& entry = m_SendQueue[position];
      m_UnwrittenBytes -= std::min(m_UnwrittenBytes, entry.command.length);
      if (entry.sentCallback)
      {
        const SentCallback callback = std::move(entry.sentCallback);
        entry.sentCallback = SentCallback();
        callback(boost::system::error_code());
      }
    }
    m_SendIndex += count;
  }
  else
    m_AckIndex += count;
  const uint64_t done = std::min({m_SendIndex, m_AckIndex, m_HandedOverCount});
  if (done > 0)
  {
    for (uint64_t position = 0; position < done; ++position)
      m_QueuedBytes -= m_SendQueue[position].command.length;
    m_SendQueue.erase(m_SendQueue.begin(), m_SendQueue.begin() + static_cast<std::ptrdiff_t>(done));
    m_SendIndex -= done;
    m_AckIndex -= done;
    m_HandedOverCount -= done;
  }
  StartSend();
}

} // namespace kxdadivor
