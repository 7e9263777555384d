#pragma once

// Wraps a stream whose data commands carry a second layer of binary commands (CCommand types 118
// and 119). Decoding of that layer is switched off by the stream factory and nothing switches it
// on, so the wrapper passes commands of those two types on and forwards every other operation.

#include "Core/Network/DadiVor/Meeting/IStream.h"

#include <memory>

namespace kxhelper
{
class DoubleLayeredDataBCommandParser;
}

namespace kxdadivor
{

class DoubleLayeredStream : public IStream
{
public:
  explicit DoubleLayeredStream(const boost::shared_ptr<IStream>& inner);
  ~DoubleLayeredStream() override;

  void SetDecoding(bool decoding) { m_Decoding = decoding; }
  bool IsDecoding() const { return m_Decoding; }
  const boost::shared_ptr<IStream>& GetInnerStream() const { return m_Inner; }

  void SendRegistration(const boost::shared_ptr<IRemoteSender>& sender, bool replay) override;
  kxhelper::CCommand CreateRegistrationCommand(bool replay) override;
  // Other command types are not delivered: their handlers complete with "DadiVor" 16.
  void HandleIncomingCommand(const kxhelper::CCommand& command, const CompletionHandler& handler,
                             const CompletionHandler& ackHandler) override;
  void Reserved() override;
  void SendToSource(const kxhelper::CCommand& command) override;
  void ResendRestart() override;
  void SendStreamState(const boost::shared_ptr<IRemoteSender>& sender) override;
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
  uint32_t GetStreamID() const override;
  bool IsAutoSubscribe() const override;
  kxhelper::ParticipantIdentifier GetSource() const override;
  const kxhelper::DataStream& GetDataStream() const override;
  uint32_t GetReceivedCommandCount() const override;
  uint32_t GetSentCommandCount() const override;
  uint64_t GetReceivedBytes() const override;
  uint64_t GetSentBytes() const override;
  uint32_t GetReservedCount() const override;
  std::vector<kxhelper::ParticipantIdentifier> GetSubscribers() const override;

private:
  boost::shared_ptr<IStream> m_Inner;
  // The second-layer decoder; unused while decoding is off.
  std::unique_ptr<kxhelper::DoubleLayeredDataBCommandParser> m_Decoder;
  bool m_Decoding = true;
};

} // namespace kxdadivor
