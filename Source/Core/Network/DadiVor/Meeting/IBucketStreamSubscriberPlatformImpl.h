#pragma once

// What a platform does around each packet a bucket subscriber hands on. The command passed is
// the data command, whose payload starts with the data-stream header.

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class IPrioritizedSender;

class IBucketStreamSubscriberPlatformImpl
{
public:
  virtual ~IBucketStreamSubscriberPlatformImpl();

  virtual bool IsLiveAllowed(const boost::shared_ptr<IPrioritizedSender>& sender, uint32_t packetNumber,
                             uint32_t lastPacketNumber) = 0;
  virtual void OnBeforeSend(const kxhelper::CCommand& command, uint32_t& initialBucket) = 0;
  virtual void OnCommandHandled(const kxhelper::CCommand& command) = 0;
};

} // namespace kxdadivor
