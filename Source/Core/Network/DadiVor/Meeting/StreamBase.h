#pragma once

// What every stream kind shares: the source's sender, the description, the counters under the
// stream's mutex, the notifications of the source, and the subscriber-list steps of the kinds
// that keep a list (regular, cached, bucket).

#include "Core/Helper/Participant/DataStream.h"
#include "Core/Network/DadiVor/Meeting/IStream.h"

#include <boost/weak_ptr.hpp>

#include <mutex>

namespace kxhelper
{
class BCommand;
}

namespace kxdadivor
{

class ISubscriber;
class ISubscriberFactory;
class PrioritizedCommand;
class PrioritizedCommandFactory;

class StreamBase : public IStream
{
public:
  StreamBase(const boost::shared_ptr<IRemoteSender>& source, const kxhelper::DataStream& stream);
  ~StreamBase() override;
  StreamBase(const StreamBase&) = delete;
  StreamBase& operator=(const StreamBase&) = delete;

  void SendRegistration(const boost::shared_ptr<IRemoteSender>& sender, bool replay) override;
  // The registration (replay) and one subscription command per subscriber of GetSubscribers.
  void SendStreamState(const boost::shared_ptr<IRemoteSender>& sender) override;
  kxhelper::CCommand CreateRegistrationCommand(bool replay) override;
  void Reserved() override;
  void SendToSource(const kxhelper::CCommand& command) override;
  void ResendRestart() override;
  void Restart() override;
  uint32_t GetStreamID() const override;
  bool IsAutoSubscribe() const override;
  kxhelper::ParticipantIdentifier GetSource() const override;
  const kxhelper::DataStream& GetDataStream() const override;
  uint32_t GetReceivedCommandCount() const override;
  uint32_t GetSentCommandCount() const override;
  uint64_t GetReceivedBytes() const override;
  uint64_t GetSentBytes() const override;
  uint32_t GetReservedCount() const override;

  // Payload plus the 5-byte short stream header.
  static uint64_t CommandSize(const kxhelper::CCommand& command);

protected:
  using SubscriberList = std::vector<boost::shared_ptr<ISubscriber>>;

  boost::shared_ptr<IRemoteSender> LockSource() const { return m_Source.lock(); }
  // The caller holds the mutex for these two.
  void CountReceived(const kxhelper::CCommand& command);
  void CountSent(const kxhelper::CCommand& command, uint32_t deliveries);

  // Converted to the meeting-control CCommand and sent to the source if its sender still exists.
  void SendMeetingCommandToSource(kxhelper::BCommand& command);
  // Type 2: 1 = source, 3 = stream id, 4 = 0.
  kxhelper::BCommand MakeStreamClosedCommand() const;
  // Type 3 as SendStreamState replays it.
  kxhelper::BCommand MakeReplayedSubscription(const kxhelper::ParticipantIdentifier& participant) const;

  // The shared add step (mutex held): 4 without a source, 7 for a duplicate, else the factory's
  // answer; the new subscriber is appended and returned.
  boost::shared_ptr<ISubscriber> AddToList(SubscriberList& list, ISubscriberFactory& factory,
                                           const boost::shared_ptr<IPrioritizedSender>& sender,
                                           const kxhelper::ParticipantIdentifier& participant,
                                           kxcommanddefs::meeting::MeetingError& error);
  // The shared remove step (mutex held): 3 when absent; the removed subscriber is returned.
  boost::shared_ptr<ISubscriber> RemoveFromList(SubscriberList& list,
                                                const boost::shared_ptr<IPrioritizedSender>& sender,
                                                const kxhelper::ParticipantIdentifier& participant,
                                                kxcommanddefs::meeting::MeetingError& error);
  static std::vector<kxhelper::ParticipantIdentifier> ParticipantsOf(const SubscriberList& list);

  // The command with this stream's priorities and the sender's handlers.
  boost::shared_ptr<PrioritizedCommand> Prioritize(PrioritizedCommandFactory& factory,
                                                   const kxhelper::CCommand& command,
                                                   const CompletionHandler& handler,
                                                   const CompletionHandler& ackHandler) const;
  // The fan-out (mutex held): one prioritized command to every subscriber of the list, counted
  // once per subscriber; undelivered without subscribers.
  void SendToAll(const SubscriberList& list, PrioritizedCommandFactory& factory, const kxhelper::CCommand& command,
                 const CompletionHandler& handler, const CompletionHandler& ackHandler);
  // Type 3 as a meeting-control CCommand for this stream.
  kxhelper::CCommand MakeSubscriptionNotice(const kxhelper::ParticipantIdentifier& participant,
                                            const kxhelper::ParticipantIdentifier& requester, bool subscribed) const;
  // The notice to the subscriber, then to the source (mutex held).
  void NotifySubscription(ISubscriber& subscriber, const kxhelper::ParticipantIdentifier& participant,
                          const kxhelper::ParticipantIdentifier& requester, bool subscribed);
  // AddToList, and on success with notify and a source, NotifySubscription (mutex held).
  kxcommanddefs::meeting::MeetingError AddAndNotify(SubscriberList& list, ISubscriberFactory& factory,
                                                    const boost::shared_ptr<IPrioritizedSender>& sender,
                                                    const kxhelper::ParticipantIdentifier& participant,
                                                    const kxhelper::ParticipantIdentifier& requester, bool notify);
  // The close of a list kind whose source hears of each subscriber (mutex held): each subscriber
  // is told it is unsubscribed, the list is cleared and everybody hears the stream closed.
  void CloseList(SubscriberList& list, MeetingCommandBroadcaster& broadcaster, bool notify);
  // Completes both handlers with "DadiVor" 16: nobody takes the command.
  static void CompleteUndelivered(const CompletionHandler& handler, const CompletionHandler& ackHandler);

  mutable std::mutex m_Mutex;

private:
  boost::weak_ptr<IRemoteSender> m_Source;
  const kxhelper::DataStream m_DataStream;
  uint32_t m_SentCommands = 0;
  uint64_t m_SentBytes = 0;
  uint32_t m_ReceivedCommands = 0;
  uint64_t m_ReceivedBytes = 0;
};

} // namespace kxdadivor
