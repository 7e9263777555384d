#include "Core/Network/DadiVor/Meeting/CachedStreamSubscriberFactory.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Participant/DataStream.h"
#include "Core/Network/DadiVor/Meeting/CachedStreamSubscriber.h"
#include "Core/Network/DadiVor/Meeting/IStreamReaderFactory.h"
#include "Core/Network/DadiVor/Meeting/IStreamWriter.h"

#include <boost/asio/streambuf.hpp>

#include <boost/make_shared.hpp>

#include <exception>

namespace kxdadivor
{

CachedStreamSubscriberFactory::CachedStreamSubscriberFactory(
    const kxhelper::DataStream& stream, int32_t meetingControlId,
    const boost::shared_ptr<IStreamReaderFactory>& readerFactory, const boost::shared_ptr<IStreamWriter>& writer,
    const boost::shared_ptr<PrioritizedCommandFactory>& commandFactory)
  : m_ReaderFactory(readerFactory)
  , m_Writer(writer)
  , m_StreamId(stream.streamId)
  , m_MeetingControlId(meetingControlId)
  , m_Priority(stream.priority)
  , m_SecondPriority(stream.flag103)
  , m_CommandFactory(commandFactory)
{
}

CachedStreamSubscriberFactory::~CachedStreamSubscriberFactory() = default;

boost::shared_ptr<ISubscriber>
CachedStreamSubscriberFactory::CreateSubscriber(const boost::weak_ptr<IPrioritizedSender>& sender,
                                                const kxhelper::ParticipantIdentifier& participant,
                                                kxcommanddefs::meeting::MeetingError& error)
{
  error = kxcommanddefs::meeting::MeetingError_Success;
  const auto subscriber = boost::make_shared<CachedStreamSubscriber>(sender, participant, m_Writer, m_Priority,
                                                                     m_SecondPriority, m_CommandFactory);
  if (!m_Writer || m_Writer->GetBytesWritten() == 0)
    return subscriber;
  try
  {
    // The callback holds the subscriber weakly: the subscriber holds its reader, and a strong
    // hold would keep both alive for good once the subscriber left the stream before catching up.
    const boost::weak_ptr<CachedStreamSubscriber> weakSubscriber = subscriber;
    const boost::shared_ptr<IStreamReader> reader = m_ReaderFactory->CreateCacheFile(
        [weakSubscriber](boost::asio::streambuf& buffer) {
          if (const auto alive = weakSubscriber.lock())
            alive->FileWasRead(buffer);
        },
        m_MeetingControlId, m_StreamId);
    if (!reader)
      throw std::runtime_error("no reader");
    subscriber->StartCatchUp(reader);
    reader->Read();
  }
  catch (const std::exception& exception)
  {
    error = kxcommanddefs::meeting::MeetingError_CacheCreationFailed;
    kxhelper::LogException(
        L"CachedStreamSubscriberFactory::CreateSubscriber(): CAsyncReadFile::CreateCacheFile() failed:", exception);
    return boost::shared_ptr<ISubscriber>();
  }
  return subscriber;
}

} // namespace kxdadivor
