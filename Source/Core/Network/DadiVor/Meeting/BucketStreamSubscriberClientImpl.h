#pragma once

// The client's hooks: every packet passes, nothing else happens.

#include "Core/Network/DadiVor/Meeting/IBucketStreamSubscriberPlatformImpl.h"

namespace kxdadivor
{

class BucketStreamSubscriberClientImpl : public IBucketStreamSubscriberPlatformImpl
{
public:
  bool IsLiveAllowed(const boost::shared_ptr<IPrioritizedSender>& sender, uint32_t packetNumber,
                     uint32_t lastPacketNumber) override;
  void OnBeforeSend(const kxhelper::CCommand& command, uint32_t& initialBucket) override;
  void OnCommandHandled(const kxhelper::CCommand& command) override;
};

} // namespace kxdadivor
