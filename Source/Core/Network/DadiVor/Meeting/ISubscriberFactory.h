#pragma once

// Makes the subscribers of one stream.

#include "Core/Helper/Identifiers/ParticipantIdentifier.h"
#include "Core/Network/DadiVor/Meeting/MeetingError.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

namespace kxdadivor
{

class IPrioritizedSender;
class ISubscriber;

class ISubscriberFactory
{
public:
  virtual ~ISubscriberFactory();

  // Empty, with the error set, when no subscriber could be made.
  virtual boost::shared_ptr<ISubscriber> CreateSubscriber(const boost::weak_ptr<IPrioritizedSender>& sender,
                                                          const kxhelper::ParticipantIdentifier& participant,
                                                          kxcommanddefs::meeting::MeetingError& error) = 0;
};

} // namespace kxdadivor
