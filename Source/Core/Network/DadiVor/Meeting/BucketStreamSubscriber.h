#pragma once

// A subscriber of a bucket stream: keeps its bucket values and calls the platform hooks around
// each packet it hands on.

#include "Core/Network/DadiVor/Meeting/SubscriberBase.h"

#include <memory>

namespace kxdadivor
{

class IBucketStreamFilter;
class IBucketStreamFilterFactory;
class IBucketStreamSubscriberPlatformImpl;

class BucketStreamSubscriber : public SubscriberBase
{
public:
  BucketStreamSubscriber(const boost::weak_ptr<IPrioritizedSender>& sender,
                         const kxhelper::ParticipantIdentifier& participant,
                         std::unique_ptr<IBucketStreamFilterFactory> filterFactory,
                         std::unique_ptr<IBucketStreamSubscriberPlatformImpl> platform);
  ~BucketStreamSubscriber() override;

  // A payload under 12 bytes (no room for the header) or a gone sender drops the command.
  void SendPrioritizedCommand(const boost::shared_ptr<PrioritizedCommand>& command) override;
  bool AcceptsLiveCommand(uint32_t packetNumber) override;
  uint32_t GetBucket() const override;
  void SetBucket(uint32_t bucket) override;
  // Keeps only the first non-zero value.
  void SetInitialBucket(uint32_t bucket) override;
  uint32_t GetInitialBucket() const override;

private:
  uint32_t m_Bucket = 0;
  uint32_t m_InitialBucket = 0;
  uint32_t m_LastPacketNumber = 0;
  std::unique_ptr<IBucketStreamFilterFactory> m_FilterFactory;
  std::unique_ptr<IBucketStreamSubscriberPlatformImpl> m_Platform;
  std::unique_ptr<IBucketStreamFilter> m_ActiveFilter;
  std::unique_ptr<IBucketStreamFilter> m_PendingFilter;
};

} // namespace kxdadivor
