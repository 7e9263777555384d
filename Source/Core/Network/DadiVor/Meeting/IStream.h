#pragma once

// One data stream of a meeting: the source's data commands go to the subscribers; subscription
// changes, restarts and the end of the stream are told with meeting-control commands.

#include "Core/Helper/Identifiers/ParticipantIdentifier.h"
#include "Core/Network/DadiVor/Meeting/MeetingError.h"
#include "Core/Network/DadiVor/PostCompletion.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace kxhelper
{
class CCommand;
class DataStream;
} // namespace kxhelper

namespace kxdadivor
{

class IPrioritizedSender;
class IRemoteSender;
class MeetingCommandBroadcaster;

// What GetStreamKind answers.
enum StreamKind : uint32_t
{
  StreamKind_Regular = 1,
  StreamKind_Private = 2,
  StreamKind_Cached = 3,
  StreamKind_Bucket = 4,
};

class IStream
{
public:
  virtual ~IStream();

  virtual void SendRegistration(const boost::shared_ptr<IRemoteSender>& sender, bool replay) = 0;
  virtual kxhelper::CCommand CreateRegistrationCommand(bool replay) = 0;
  // Every handler given here is completed exactly once (posted to the process-wide I/O service).
  virtual void HandleIncomingCommand(const kxhelper::CCommand& command, const CompletionHandler& handler,
                                     const CompletionHandler& ackHandler) = 0;
  virtual void Reserved() = 0;
  virtual void SendToSource(const kxhelper::CCommand& command) = 0;
  virtual void ResendRestart() = 0;
  virtual void SendStreamState(const boost::shared_ptr<IRemoteSender>& sender) = 0;
  virtual kxcommanddefs::meeting::MeetingError AddSubscriber(const boost::shared_ptr<IPrioritizedSender>& sender,
                                                             const kxhelper::ParticipantIdentifier& participant,
                                                             const kxhelper::ParticipantIdentifier& requester,
                                                             bool notify) = 0;
  virtual kxcommanddefs::meeting::MeetingError RemoveSubscriber(const boost::shared_ptr<IPrioritizedSender>& sender,
                                                                const kxhelper::ParticipantIdentifier& participant,
                                                                const kxhelper::ParticipantIdentifier& requester,
                                                                bool notify) = 0;
  virtual void Close(MeetingCommandBroadcaster& broadcaster, bool notify) = 0;
  virtual void Restart() = 0;
  virtual uint32_t GetStreamKind() const = 0;
  virtual uint32_t GetStreamID() const = 0;
  virtual bool IsAutoSubscribe() const = 0;
  virtual kxhelper::ParticipantIdentifier GetSource() const = 0;
  virtual const kxhelper::DataStream& GetDataStream() const = 0;
  virtual uint32_t GetReceivedCommandCount() const = 0;
  virtual uint32_t GetSentCommandCount() const = 0;
  virtual uint64_t GetReceivedBytes() const = 0;
  virtual uint64_t GetSentBytes() const = 0;
  virtual uint32_t GetReservedCount() const = 0;
  virtual std::vector<kxhelper::ParticipantIdentifier> GetSubscribers() const = 0;
};

} // namespace kxdadivor
