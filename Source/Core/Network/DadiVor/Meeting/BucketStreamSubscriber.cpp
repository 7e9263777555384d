#include "Core/Network/DadiVor/Meeting/BucketStreamSubscriber.h"

#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Network/DadiVor/Meeting/IBucketStreamFilter.h"
#include "Core/Network/DadiVor/Meeting/IBucketStreamFilterFactory.h"
#include "Core/Network/DadiVor/Meeting/IBucketStreamSubscriberPlatformImpl.h"
#include "Core/Network/DadiVor/Meeting/IPrioritizedSender.h"
#include "Core/Network/DadiVor/Meeting/PrioritizedCommand.h"

namespace kxdadivor
{

namespace
{
constexpr uint64_t MinBucketPayload = 12;
constexpr size_t PacketNumberOffset = 4;
} // namespace

BucketStreamSubscriber::BucketStreamSubscriber(const boost::weak_ptr<IPrioritizedSender>& sender,
                                               const kxhelper::ParticipantIdentifier& participant,
                                               std::unique_ptr<IBucketStreamFilterFactory> filterFactory,
                                               std::unique_ptr<IBucketStreamSubscriberPlatformImpl> platform)
  : SubscriberBase(sender, participant)
  , m_FilterFactory(std::move(filterFactory))
  , m_Platform(std::move(platform))
{
}

BucketStreamSubscriber::~BucketStreamSubscriber() = default;

void BucketStreamSubscriber::SendPrioritizedCommand(const boost::shared_ptr<PrioritizedCommand>& command)
{
  const kxhelper::CCommand& data = command->command;
  // The payload length is what the command holds, never only what its length field claims.
  if (data.length < MinBucketPayload || data.GetAllocatedSize() < MinBucketPayload || !data.GetData())
    return;
  const boost::shared_ptr<IPrioritizedSender> sender = LockSender();
  if (!sender)
    return;
  m_LastPacketNumber = kxhelper::LittleEndian::ReadU32(data.GetData() + PacketNumberOffset);
  m_Platform->OnBeforeSend(data, m_InitialBucket);
  sender->SendCommand(command);
  m_Platform->OnCommandHandled(data);
}

bool BucketStreamSubscriber::AcceptsLiveCommand(uint32_t packetNumber)
{
  return m_Platform->IsLiveAllowed(LockSender(), packetNumber, m_LastPacketNumber);
}

uint32_t BucketStreamSubscriber::GetBucket() const
{
  return m_Bucket;
}

void BucketStreamSubscriber::SetBucket(uint32_t bucket)
{
  m_Bucket = bucket;
}

void BucketStreamSubscriber::SetInitialBucket(uint32_t bucket)
{
  if (m_InitialBucket == 0)
    m_InitialBucket = bucket;
}

uint32_t BucketStreamSubscriber::GetInitialBucket() const
{
  return m_InitialBucket;
}

} // namespace kxdadivor
