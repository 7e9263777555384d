#include "Core/Network/DadiVor/Meeting/StreamFactory.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Participant/DataStream.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Network/DadiVor/Meeting/BucketStreamClient.h"
#include "Core/Network/DadiVor/Meeting/BucketStreamSubscriberFactory.h"
#include "Core/Network/DadiVor/Meeting/CachedStream.h"
#include "Core/Network/DadiVor/Meeting/CachedStreamSubscriberFactory.h"
#include "Core/Network/DadiVor/Meeting/DoubleLayeredStream.h"
#include "Core/Network/DadiVor/Meeting/IStreamWriter.h"
#include "Core/Network/DadiVor/Meeting/IStreamWriterFactory.h"
#include "Core/Network/DadiVor/Meeting/MeetingCommandBroadcaster.h"
#include "Core/Network/DadiVor/Meeting/PrivateStream.h"
#include "Core/Network/DadiVor/Meeting/RegularStream.h"
#include "Core/Network/DadiVor/Meeting/StreamSubscriberFactory.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

#include <boost/make_shared.hpp>

#include <sstream>

namespace kxdadivor
{

using kxcommanddefs::meeting::MeetingError;

namespace
{

std::wstring ParticipantText(const kxhelper::ParticipantIdentifier& participant)
{
  std::wostringstream text;
  text << participant;
  return text.str();
}

} // namespace

StreamFactory::StreamFactory(int32_t meetingControlId,
                             const boost::shared_ptr<PrioritizedCommandFactory>& commandFactory,
                             const boost::shared_ptr<IStreamWriterFactory>& writerFactory,
                             const boost::shared_ptr<IStreamReaderFactory>& readerFactory)
  : m_MeetingControlId(meetingControlId)
  , m_CommandFactory(commandFactory)
  , m_WriterFactory(writerFactory)
  , m_ReaderFactory(readerFactory)
{
}

StreamFactory::~StreamFactory() = default;

boost::shared_ptr<IStream> StreamFactory::CreateStream(const boost::shared_ptr<IRemoteSender>& source,
                                                       const kxhelper::ParticipantIdentifier& target,
                                                       const boost::shared_ptr<IPrioritizedSender>& targetSender,
                                                       const kxhelper::DataStream& stream,
                                                       const kxhelper::BCommand& registration, bool validate)
{
  MeetingError error = kxcommanddefs::meeting::MeetingError_Success;
  boost::shared_ptr<IStream> created;
  if (stream.isPrivate)
    created = CreatePrivateStream(source, target, targetSender, stream, validate, error);
  else if (stream.deferrable)
    created = CreateCachedStream(source, stream, registration, validate, error);
  else if (stream.bucket)
    created = boost::make_shared<BucketStreamClient>(source, stream, std::make_unique<BucketStreamSubscriberFactory>(),
                                                     m_CommandFactory);
  else
    created = boost::make_shared<RegularStream>(source, stream, std::make_unique<StreamSubscriberFactory>(),
                                                m_CommandFactory);

  if (error != kxcommanddefs::meeting::MeetingError_Success && source)
  {
    kxhelper::BCommand answer(registration);
    answer.RemoveParam(4);
    answer.AddParamUInt(4, error);
    source->SendCmd(MakeMeetingControlCCommand(answer), SendHandler(), SendHandler(),
                    kxhelper::CarrierType::BestCarrier);
  }
  if (created && stream.flag112)
  {
    const auto wrapper = boost::make_shared<DoubleLayeredStream>(created);
    wrapper->SetDecoding(false);
    created = wrapper;
  }
  return created;
}

boost::shared_ptr<IStream> StreamFactory::CreatePrivateStream(const boost::shared_ptr<IRemoteSender>& source,
                                                              const kxhelper::ParticipantIdentifier& target,
                                                              const boost::shared_ptr<IPrioritizedSender>& targetSender,
                                                              const kxhelper::DataStream& stream, bool validate,
                                                              MeetingError& error)
{
  const bool valid = target != stream.source && target.IsValid() && targetSender;
  if (valid || !validate)
    return boost::make_shared<PrivateStream>(source, stream, targetSender, target, m_CommandFactory);
  kxhelper::LogF(300, L"StreamFactory[%1%]::CreatePrivateStream(): private stream target invalid %2%",
                 m_MeetingControlId, ParticipantText(target));
  error = kxcommanddefs::meeting::MeetingError_InvalidTarget;
  return boost::shared_ptr<IStream>();
}

boost::shared_ptr<IStream> StreamFactory::CreateCachedStream(const boost::shared_ptr<IRemoteSender>& source,
                                                             const kxhelper::DataStream& stream,
                                                             const kxhelper::BCommand& registration, bool validate,
                                                             MeetingError& error)
{
  boost::shared_ptr<IStreamWriter> writer;
  try
  {
    writer = m_WriterFactory->CreateCacheFile(m_MeetingControlId, stream.streamId);
  }
  catch (const kxstd::CException& exception)
  {
    kxhelper::LogF(
        300, L"StreamFactory[%1%]::CreateCachedStream: StreamID %2% CAsyncWriteFile::CreateCacheFile() failed: %3%",
        m_MeetingControlId, stream.streamId, exception.what());
    if (validate)
      error = kxcommanddefs::meeting::MeetingError_CacheCreationFailed;
    return boost::shared_ptr<IStream>();
  }
  if (!writer)
  {
    kxhelper::LogF(300,
                   L"StreamFactory[%1%]::CreateCachedStream(): StreamID %2% CAsyncWriteFile::CreateCacheFile() failed: "
                   L"not enoug free disk space",
                   m_MeetingControlId, stream.streamId);
    if (validate)
      error = kxcommanddefs::meeting::MeetingError_NoCacheWriter;
    return boost::shared_ptr<IStream>();
  }
  auto subscriberFactory = std::make_unique<CachedStreamSubscriberFactory>(stream, m_MeetingControlId, m_ReaderFactory,
                                                                           writer, m_CommandFactory);
  const auto cached =
      boost::make_shared<CachedStream>(source, stream, std::move(subscriberFactory), m_CommandFactory, writer);
  const auto replay = registration.GetParamBool(5);
  if (replay.first == 1 && replay.second)
    cached->Restart();
  return cached;
}

} // namespace kxdadivor
