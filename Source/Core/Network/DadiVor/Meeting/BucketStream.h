#pragma once

// A stream of data commands that may carry a bucket number. The source hears only of the first
// subscription and of the last unsubscription.

#include "Core/Network/DadiVor/Meeting/StreamBase.h"

#include <memory>

namespace kxdadivor
{

class PrioritizedCommandFactory;

class BucketStream : public StreamBase
{
public:
  BucketStream(const boost::shared_ptr<IRemoteSender>& source, const kxhelper::DataStream& stream,
               std::unique_ptr<ISubscriberFactory> subscriberFactory,
               const boost::shared_ptr<PrioritizedCommandFactory>& commandFactory);
  ~BucketStream() override;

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

protected:
  SubscriberList m_Subscribers;
  std::unique_ptr<ISubscriberFactory> m_SubscriberFactory;
  boost::shared_ptr<PrioritizedCommandFactory> m_CommandFactory;
  // Never changed here; every new subscriber gets it as its initial bucket.
  uint32_t m_Bucket = 0;
};

} // namespace kxdadivor
