#include "Core/Network/DadiVor/Meeting/CachedStreamSubscriber.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Logging/Log.h"
#include "Core/Network/DadiVor/Meeting/IPrioritizedSender.h"
#include "Core/Network/DadiVor/Meeting/IStreamReader.h"
#include "Core/Network/DadiVor/Meeting/IStreamWriter.h"
#include "Core/Network/DadiVor/Meeting/PrioritizedCommand.h"
#include "Core/Network/DadiVor/Meeting/PrioritizedCommandFactory.h"

#include <boost/asio/streambuf.hpp>

#include <vector>

namespace kxdadivor
{

namespace
{
constexpr unsigned char CacheMagic0 = 0x17;
constexpr unsigned char CacheMagic1 = 0x24;
constexpr size_t CacheHeaderSize = 5;
} // namespace

CachedStreamSubscriber::CachedStreamSubscriber(const boost::weak_ptr<IPrioritizedSender>& sender,
                                               const kxhelper::ParticipantIdentifier& participant,
                                               const boost::shared_ptr<IStreamWriter>& writer, uint8_t priority,
                                               bool secondPriority,
                                               const boost::shared_ptr<PrioritizedCommandFactory>& commandFactory)
  : SubscriberBase(sender, participant)
  , m_CommandFactory(commandFactory)
  , m_Writer(writer)
  , m_Priority(priority)
  , m_SecondPriority(secondPriority)
{
}

CachedStreamSubscriber::~CachedStreamSubscriber() = default;

void CachedStreamSubscriber::SendPrioritizedCommand(const boost::shared_ptr<PrioritizedCommand>& command)
{
  const boost::shared_ptr<IPrioritizedSender> sender = LockSender();
  if (sender)
    sender->SendCommand(command);
}

bool CachedStreamSubscriber::AcceptsLiveCommand(uint32_t)
{
  return m_Live;
}

void CachedStreamSubscriber::StartCatchUp(const boost::shared_ptr<IStreamReader>& reader)
{
  std::lock_guard<std::mutex> lock(m_ReadLock);
  m_Reader = reader;
  m_Live = false;
}

uint64_t CachedStreamSubscriber::GetBytesRead() const
{
  std::lock_guard<std::mutex> lock(m_ReadLock);
  return m_BytesRead;
}

void CachedStreamSubscriber::FileWasRead(boost::asio::streambuf& buffer)
{
  std::vector<boost::shared_ptr<PrioritizedCommand>> batch;
  {
    std::lock_guard<std::mutex> lock(m_ReadLock);
    if (m_Stopped)
      return;
    while (buffer.size() > CacheHeaderSize - 1)
    {
      const auto* bytes = static_cast<const unsigned char*>(buffer.data().data());
      if (bytes[0] != CacheMagic0 || bytes[1] != CacheMagic1)
      {
        if (kxhelper::GetLogLevel() <= 300)
          kxhelper::Log(L"CSubscriber::FileWasRead() invalid MagicCode", 300);
        // Reading stops for good; letting the reader go also ends the reader's hold on us.
        m_Stopped = true;
        m_Reader.reset();
        return;
      }
      const size_t length = size_t(bytes[3]) | (size_t(bytes[4]) << 8);
      if (buffer.size() < CacheHeaderSize + length)
        break;
      kxhelper::CCommand command(bytes[2], bytes + CacheHeaderSize, length);
      buffer.consume(CacheHeaderSize + length);
      batch.push_back(m_CommandFactory->CreatePrioritizedCommand(command, m_Priority, m_SecondPriority ? 1 : 0,
                                                                 CompletionHandler(), CompletionHandler()));
      m_BytesRead += CacheHeaderSize + length;
    }
  }

  if (batch.empty())
  {
    if (kxhelper::GetLogLevel() <= 200)
      kxhelper::Log(L"CSubscriber::FileWasRead(): no complete command!", 200);
    if (!CatchUpCheck())
      ReadMore();
    return;
  }

  // The next read is asked for only when the sender takes on the batch's last command.
  const boost::shared_ptr<CachedStreamSubscriber> self = shared_from_this();
  batch.back()->sendNotification = [self]() {
    if (!self->CatchUpCheck())
      self->ReadMore();
  };
  for (const auto& command : batch)
    SendPrioritizedCommand(command);
}

bool CachedStreamSubscriber::CatchUpCheck()
{
  std::lock_guard<std::mutex> lock(m_ReadLock);
  if (!m_Live && !m_Stopped && m_Writer && m_BytesRead == m_Writer->GetBytesWritten())
  {
    m_Live = true;
    m_Reader.reset();
  }
  return m_Live;
}

void CachedStreamSubscriber::ReadMore()
{
  boost::shared_ptr<IStreamReader> reader;
  {
    std::lock_guard<std::mutex> lock(m_ReadLock);
    if (m_Stopped)
      return;
    reader = m_Reader;
  }
  if (reader)
    reader->Read();
}

} // namespace kxdadivor
