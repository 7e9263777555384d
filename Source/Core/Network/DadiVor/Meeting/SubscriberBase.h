#pragma once

// What every subscriber shares: its prioritized sender (held weakly, so a subscriber whose
// participant has gone silently stops receiving) and its participant.

#include "Core/Network/DadiVor/Meeting/ISubscriber.h"

#include <boost/weak_ptr.hpp>

namespace kxdadivor
{

class SubscriberBase : public ISubscriber
{
public:
  SubscriberBase(const boost::weak_ptr<IPrioritizedSender>& sender, const kxhelper::ParticipantIdentifier& participant);
  ~SubscriberBase() override;

  bool AcceptsLiveCommand(uint32_t packetNumber) override;
  void SendCommand(const kxhelper::CCommand& command) override;
  bool HasSender(const boost::shared_ptr<IPrioritizedSender>& sender) const override;
  void ReservedHook() override;
  uint32_t GetBucket() const override;
  void SetBucket(uint32_t bucket) override;
  kxhelper::ParticipantIdentifier GetParticipant() const override;
  void SetInitialBucket(uint32_t bucket) override;
  uint32_t GetInitialBucket() const override;

protected:
  boost::shared_ptr<IPrioritizedSender> LockSender() const { return m_Sender.lock(); }

private:
  boost::weak_ptr<IPrioritizedSender> m_Sender;
  kxhelper::ParticipantIdentifier m_Participant;
};

} // namespace kxdadivor
