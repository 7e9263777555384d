#include "Core/Network/DadiVor/Meeting/BucketStreamSubscriberFactory.h"

#include "Core/Network/DadiVor/Meeting/BucketStreamFilterFactory.h"
#include "Core/Network/DadiVor/Meeting/BucketStreamSubscriber.h"
#include "Core/Network/DadiVor/Meeting/BucketStreamSubscriberClientImpl.h"

#include <boost/make_shared.hpp>

namespace kxdadivor
{

boost::shared_ptr<ISubscriber>
BucketStreamSubscriberFactory::CreateSubscriber(const boost::weak_ptr<IPrioritizedSender>& sender,
                                                const kxhelper::ParticipantIdentifier& participant,
                                                kxcommanddefs::meeting::MeetingError&)
{
  return boost::make_shared<BucketStreamSubscriber>(sender, participant, std::make_unique<BucketStreamFilterFactory>(),
                                                    std::make_unique<BucketStreamSubscriberClientImpl>());
}

} // namespace kxdadivor
