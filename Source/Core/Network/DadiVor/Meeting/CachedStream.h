#pragma once

// A stream whose data commands are also cached, so that a late subscriber first gets everything
// carried so far. Whenever a subscriber leaves, the flow stops until the source starts over (a
// packet with flag value 1 or 4).

#include "Core/Network/DadiVor/Meeting/StreamBase.h"

#include <memory>

namespace kxdadivor
{

class CachedStreamSubscriberFactory;
class IStreamWriter;
class PrioritizedCommandFactory;

class CachedStream : public StreamBase
{
public:
  CachedStream(const boost::shared_ptr<IRemoteSender>& source, const kxhelper::DataStream& stream,
               std::unique_ptr<CachedStreamSubscriberFactory> subscriberFactory,
               const boost::shared_ptr<PrioritizedCommandFactory>& commandFactory,
               const boost::shared_ptr<IStreamWriter>& writer);
  ~CachedStream() override;

  void HandleIncomingCommand(const kxhelper::CCommand& command, const CompletionHandler& handler,
                             const CompletionHandler& ackHandler) override;
  void ResendRestart() override;
  kxcommanddefs::meeting::MeetingError AddSubscriber(const boost::shared_ptr<IPrioritizedSender>& sender,
                                                     const kxhelper::ParticipantIdentifier& participant,
                                                     const kxhelper::ParticipantIdentifier& requester,
                                                     bool notify) override;
  kxcommanddefs::meeting::MeetingError RemoveSubscriber(const boost::shared_ptr<IPrioritizedSender>& sender,
                                                        const kxhelper::ParticipantIdentifier& participant,
                                                        const kxhelper::ParticipantIdentifier& requester,
                                                        bool notify) override;
  void Close(MeetingCommandBroadcaster& broadcaster, bool notify) override;
  void Restart() override;
  uint32_t GetStreamKind() const override;
  std::vector<kxhelper::ParticipantIdentifier> GetSubscribers() const override;

  bool IsWaitingForRestart() const;

private:
  kxhelper::BCommand MakeRestartNotice() const;

  SubscriberList m_Subscribers;
  std::unique_ptr<CachedStreamSubscriberFactory> m_SubscriberFactory;
  bool m_WaitingForRestart = false;
  boost::shared_ptr<IStreamWriter> m_Writer;
  boost::shared_ptr<PrioritizedCommandFactory> m_CommandFactory;
};

} // namespace kxdadivor
