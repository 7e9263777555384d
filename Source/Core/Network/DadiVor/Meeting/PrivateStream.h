#pragma once

// A stream with one possible receiver, the target named at registration; data passes only while
// the target is subscribed. An all-zero target lets the first subscriber become the target.

#include "Core/Network/DadiVor/Meeting/StreamBase.h"

namespace kxdadivor
{

class PrioritizedCommandFactory;

class PrivateStream : public StreamBase
{
public:
  PrivateStream(const boost::shared_ptr<IRemoteSender>& source, const kxhelper::DataStream& stream,
                const boost::shared_ptr<IPrioritizedSender>& targetSender,
                const kxhelper::ParticipantIdentifier& target,
                const boost::shared_ptr<PrioritizedCommandFactory>& commandFactory);
  ~PrivateStream() override;

  // As the base, with parameter 2 = the current target.
  kxhelper::CCommand CreateRegistrationCommand(bool replay) override;
  void HandleIncomingCommand(const kxhelper::CCommand& command, const CompletionHandler& handler,
                             const CompletionHandler& ackHandler) override;
  kxcommanddefs::meeting::MeetingError AddSubscriber(const boost::shared_ptr<IPrioritizedSender>& sender,
                                                     const kxhelper::ParticipantIdentifier& participant,
                                                     const kxhelper::ParticipantIdentifier& requester,
                                                     bool notify) override;
  // The participant argument is not looked at: the target's sender identifies the subscription.
  kxcommanddefs::meeting::MeetingError RemoveSubscriber(const boost::shared_ptr<IPrioritizedSender>& sender,
                                                        const kxhelper::ParticipantIdentifier& participant,
                                                        const kxhelper::ParticipantIdentifier& requester,
                                                        bool notify) override;
  // Unsubscribes the target and tells only the target; the broadcaster is not used.
  void Close(MeetingCommandBroadcaster& broadcaster, bool notify) override;
  uint32_t GetStreamKind() const override;
  std::vector<kxhelper::ParticipantIdentifier> GetSubscribers() const override;

private:
  boost::shared_ptr<PrioritizedCommandFactory> m_CommandFactory;
  boost::weak_ptr<IPrioritizedSender> m_TargetSender;
  kxhelper::ParticipantIdentifier m_Target;
  bool m_Subscribed = false;
};

} // namespace kxdadivor
