#pragma once

// A subscriber of a regular stream: hands every command to its prioritized sender while that exists.

#include "Core/Network/DadiVor/Meeting/SubscriberBase.h"

namespace kxdadivor
{

class RegularStreamSubscriber : public SubscriberBase
{
public:
  using SubscriberBase::SubscriberBase;

  void SendPrioritizedCommand(const boost::shared_ptr<PrioritizedCommand>& command) override;
};

} // namespace kxdadivor
