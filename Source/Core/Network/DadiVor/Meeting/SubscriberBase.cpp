#include "Core/Network/DadiVor/Meeting/SubscriberBase.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/Meeting/IPrioritizedSender.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

namespace kxdadivor
{

SubscriberBase::SubscriberBase(const boost::weak_ptr<IPrioritizedSender>& sender,
                               const kxhelper::ParticipantIdentifier& participant)
  : m_Sender(sender)
  , m_Participant(participant)
{
}

SubscriberBase::~SubscriberBase() = default;

bool SubscriberBase::AcceptsLiveCommand(uint32_t)
{
  return true;
}

void SubscriberBase::SendCommand(const kxhelper::CCommand& command)
{
  const boost::shared_ptr<IPrioritizedSender> sender = m_Sender.lock();
  if (!sender)
    return;
  const boost::shared_ptr<IRemoteSender> remote = sender->GetRemoteSender();
  if (remote)
    remote->SendCmd(command, SendHandler(), SendHandler(), kxhelper::CarrierType::BestCarrier);
}

bool SubscriberBase::HasSender(const boost::shared_ptr<IPrioritizedSender>& sender) const
{
  const boost::shared_ptr<IPrioritizedSender> own = m_Sender.lock();
  if (own)
    return own == sender;
  return !sender;
}

void SubscriberBase::ReservedHook()
{
}

uint32_t SubscriberBase::GetBucket() const
{
  return 0;
}

void SubscriberBase::SetBucket(uint32_t)
{
}

kxhelper::ParticipantIdentifier SubscriberBase::GetParticipant() const
{
  return m_Participant;
}

void SubscriberBase::SetInitialBucket(uint32_t)
{
}

uint32_t SubscriberBase::GetInitialBucket() const
{
  return 0;
}

} // namespace kxdadivor
