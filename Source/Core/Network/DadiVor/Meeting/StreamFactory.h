#pragma once

// Builds the stream kind a registration asks for: private, cached, bucket or regular, wrapped
// when the description is double-layered. Failures are answered to the source.

#include "Core/Network/DadiVor/Meeting/IStreamFactory.h"
#include "Core/Network/DadiVor/Meeting/MeetingError.h"

#include <cstdint>

namespace kxdadivor
{

class IStreamReaderFactory;
class IStreamWriterFactory;
class PrioritizedCommandFactory;

class StreamFactory : public IStreamFactory
{
public:
  StreamFactory(int32_t meetingControlId, const boost::shared_ptr<PrioritizedCommandFactory>& commandFactory,
                const boost::shared_ptr<IStreamWriterFactory>& writerFactory,
                const boost::shared_ptr<IStreamReaderFactory>& readerFactory);
  ~StreamFactory() override;

  boost::shared_ptr<IStream> CreateStream(const boost::shared_ptr<IRemoteSender>& source,
                                          const kxhelper::ParticipantIdentifier& target,
                                          const boost::shared_ptr<IPrioritizedSender>& targetSender,
                                          const kxhelper::DataStream& stream, const kxhelper::BCommand& registration,
                                          bool validate) override;

private:
  boost::shared_ptr<IStream> CreatePrivateStream(const boost::shared_ptr<IRemoteSender>& source,
                                                 const kxhelper::ParticipantIdentifier& target,
                                                 const boost::shared_ptr<IPrioritizedSender>& targetSender,
                                                 const kxhelper::DataStream& stream, bool validate,
                                                 kxcommanddefs::meeting::MeetingError& error);
  boost::shared_ptr<IStream> CreateCachedStream(const boost::shared_ptr<IRemoteSender>& source,
                                                const kxhelper::DataStream& stream,
                                                const kxhelper::BCommand& registration, bool validate,
                                                kxcommanddefs::meeting::MeetingError& error);

  int32_t m_MeetingControlId;
  boost::shared_ptr<PrioritizedCommandFactory> m_CommandFactory;
  boost::shared_ptr<IStreamWriterFactory> m_WriterFactory;
  boost::shared_ptr<IStreamReaderFactory> m_ReaderFactory;
};

} // namespace kxdadivor
