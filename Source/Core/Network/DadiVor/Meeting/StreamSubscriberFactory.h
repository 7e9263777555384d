#pragma once

// Makes regular subscribers; never fails.

#include "Core/Network/DadiVor/Meeting/ISubscriberFactory.h"

namespace kxdadivor
{

class StreamSubscriberFactory : public ISubscriberFactory
{
public:
  boost::shared_ptr<ISubscriber> CreateSubscriber(const boost::weak_ptr<IPrioritizedSender>& sender,
                                                  const kxhelper::ParticipantIdentifier& participant,
                                                  kxcommanddefs::meeting::MeetingError& error) override;
};

} // namespace kxdadivor
