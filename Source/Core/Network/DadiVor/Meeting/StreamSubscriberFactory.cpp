#include "Core/Network/DadiVor/Meeting/StreamSubscriberFactory.h"

#include "Core/Network/DadiVor/Meeting/RegularStreamSubscriber.h"

#include <boost/make_shared.hpp>

namespace kxdadivor
{

boost::shared_ptr<ISubscriber>
StreamSubscriberFactory::CreateSubscriber(const boost::weak_ptr<IPrioritizedSender>& sender,
                                          const kxhelper::ParticipantIdentifier& participant,
                                          kxcommanddefs::meeting::MeetingError& error)
{
  error = kxcommanddefs::meeting::MeetingError_Success;
  return boost::make_shared<RegularStreamSubscriber>(sender, participant);
}

} // namespace kxdadivor
