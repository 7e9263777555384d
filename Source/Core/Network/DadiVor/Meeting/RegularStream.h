#pragma once

// A stream that passes every data command of its source to all of its subscribers.

#include "Core/Network/DadiVor/Meeting/StreamBase.h"

#include <memory>

namespace kxdadivor
{

class PrioritizedCommandFactory;
class StreamSubscriberFactory;

class RegularStream : public StreamBase
{
public:
  RegularStream(const boost::shared_ptr<IRemoteSender>& source, const kxhelper::DataStream& stream,
                std::unique_ptr<StreamSubscriberFactory> subscriberFactory,
                const boost::shared_ptr<PrioritizedCommandFactory>& commandFactory);
  ~RegularStream() override;

  void HandleIncomingCommand(const kxhelper::CCommand& command, const CompletionHandler& handler,
                             const CompletionHandler& ackHandler) override;
  kxcommanddefs::meeting::MeetingError AddSubscriber(const boost::shared_ptr<IPrioritizedSender>& sender,
                                                     const kxhelper::ParticipantIdentifier& participant,
                                                     const kxhelper::ParticipantIdentifier& requester,
                                                     bool notify) override;
  kxcommanddefs::meeting::MeetingError RemoveSubscriber(const boost::shared_ptr<IPrioritizedSender>& sender,
                                                        const kxhelper::ParticipantIdentifier& participant,
                                                        const kxhelper::ParticipantIdentifier& requester,
                                                        bool notify) override;
  void Close(MeetingCommandBroadcaster& broadcaster, bool notify) override;
  uint32_t GetStreamKind() const override;
  std::vector<kxhelper::ParticipantIdentifier> GetSubscribers() const override;

private:
  SubscriberList m_Subscribers;
  std::unique_ptr<StreamSubscriberFactory> m_SubscriberFactory;
  boost::shared_ptr<PrioritizedCommandFactory> m_CommandFactory;
};

} // namespace kxdadivor
