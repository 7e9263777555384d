#pragma once

// Makes the subscribers of a cached stream; a subscriber that arrives after data was cached gets
// a reader of the cache and catches up first.

#include "Core/Network/DadiVor/Meeting/ISubscriberFactory.h"

#include <cstdint>

namespace kxhelper
{
class DataStream;
}

namespace kxdadivor
{

class IStreamReaderFactory;
class IStreamWriter;
class PrioritizedCommandFactory;

class CachedStreamSubscriberFactory : public ISubscriberFactory
{
public:
  CachedStreamSubscriberFactory(const kxhelper::DataStream& stream, int32_t meetingControlId,
                                const boost::shared_ptr<IStreamReaderFactory>& readerFactory,
                                const boost::shared_ptr<IStreamWriter>& writer,
                                const boost::shared_ptr<PrioritizedCommandFactory>& commandFactory);
  ~CachedStreamSubscriberFactory() override;

  // Error 1 when the cache cannot be read.
  boost::shared_ptr<ISubscriber> CreateSubscriber(const boost::weak_ptr<IPrioritizedSender>& sender,
                                                  const kxhelper::ParticipantIdentifier& participant,
                                                  kxcommanddefs::meeting::MeetingError& error) override;

private:
  boost::shared_ptr<IStreamReaderFactory> m_ReaderFactory;
  boost::shared_ptr<IStreamWriter> m_Writer;
  uint32_t m_StreamId;
  int32_t m_MeetingControlId;
  uint8_t m_Priority;
  bool m_SecondPriority;
  boost::shared_ptr<PrioritizedCommandFactory> m_CommandFactory;
};

} // namespace kxdadivor
