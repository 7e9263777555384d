#include "Core/Network/DadiVor/Meeting/DoubleLayeredStream.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Parser/DoubleLayeredDataBCommandParser.h"
#include "Core/Helper/Participant/DataStream.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

#include <exception>

namespace kxdadivor
{

namespace
{

std::unique_ptr<kxhelper::DoubleLayeredDataBCommandParser> MakeDecoder(kxhelper::StreamCompression compression)
{
  try
  {
    return std::make_unique<kxhelper::DoubleLayeredDataBCommandParser>(compression);
  }
  catch (const std::exception&)
  {
    // A compression this client does not know: there is nothing to decode with, and decoding is
    // off anyway.
    return nullptr;
  }
}

} // namespace

DoubleLayeredStream::DoubleLayeredStream(const boost::shared_ptr<IStream>& inner)
  : m_Inner(inner)
  , m_Decoder(MakeDecoder(inner->GetDataStream().compression))
{
}

DoubleLayeredStream::~DoubleLayeredStream() = default;

void DoubleLayeredStream::SendRegistration(const boost::shared_ptr<IRemoteSender>& sender, bool replay)
{
  m_Inner->SendRegistration(sender, replay);
}

kxhelper::CCommand DoubleLayeredStream::CreateRegistrationCommand(bool replay)
{
  return m_Inner->CreateRegistrationCommand(replay);
}

void DoubleLayeredStream::HandleIncomingCommand(const kxhelper::CCommand& command, const CompletionHandler& handler,
                                                const CompletionHandler& ackHandler)
{
  if (command.type != kxhelper::CMD_DATA_STREAM_DOUBLE_LAYERED &&
      command.type != kxhelper::CMD_DATA_BUCKET_STREAM_DOUBLE_LAYERED)
  {
    // Ignored, but the sender still hears that nobody took it.
    PostCompletions(handler, ackHandler, error::make_error_code(error::stream_error));
    return;
  }
  m_Inner->HandleIncomingCommand(command, handler, ackHandler);
}

void DoubleLayeredStream::Reserved()
{
  m_Inner->Reserved();
}

void DoubleLayeredStream::SendToSource(const kxhelper::CCommand& command)
{
  m_Inner->SendToSource(command);
}

void DoubleLayeredStream::ResendRestart()
{
  m_Inner->ResendRestart();
}

void DoubleLayeredStream::SendStreamState(const boost::shared_ptr<IRemoteSender>& sender)
{
  m_Inner->SendStreamState(sender);
}

kxcommanddefs::meeting::MeetingError
DoubleLayeredStream::AddSubscriber(const boost::shared_ptr<IPrioritizedSender>& sender,
                                   const kxhelper::ParticipantIdentifier& participant,
                                   const kxhelper::ParticipantIdentifier& requester, bool notify)
{
  return m_Inner->AddSubscriber(sender, participant, requester, notify);
}

kxcommanddefs::meeting::MeetingError
DoubleLayeredStream::RemoveSubscriber(const boost::shared_ptr<IPrioritizedSender>& sender,
                                      const kxhelper::ParticipantIdentifier& participant,
                                      const kxhelper::ParticipantIdentifier& requester, bool notify)
{
  return m_Inner->RemoveSubscriber(sender, participant, requester, notify);
}

void DoubleLayeredStream::Close(MeetingCommandBroadcaster& broadcaster, bool notify)
{
  m_Inner->Close(broadcaster, notify);
}

void DoubleLayeredStream::Restart()
{
  m_Inner->Restart();
}

uint32_t DoubleLayeredStream::GetStreamKind() const
{
  return m_Inner->GetStreamKind();
}

uint32_t DoubleLayeredStream::GetStreamID() const
{
  return m_Inner->GetStreamID();
}

bool DoubleLayeredStream::IsAutoSubscribe() const
{
  return m_Inner->IsAutoSubscribe();
}

kxhelper::ParticipantIdentifier DoubleLayeredStream::GetSource() const
{
  return m_Inner->GetSource();
}

const kxhelper::DataStream& DoubleLayeredStream::GetDataStream() const
{
  return m_Inner->GetDataStream();
}

uint32_t DoubleLayeredStream::GetReceivedCommandCount() const
{
  return m_Inner->GetReceivedCommandCount();
}

uint32_t DoubleLayeredStream::GetSentCommandCount() const
{
  return m_Inner->GetSentCommandCount();
}

uint64_t DoubleLayeredStream::GetReceivedBytes() const
{
  return m_Inner->GetReceivedBytes();
}

uint64_t DoubleLayeredStream::GetSentBytes() const
{
  return m_Inner->GetSentBytes();
}

uint32_t DoubleLayeredStream::GetReservedCount() const
{
  return m_Inner->GetReservedCount();
}

std::vector<kxhelper::ParticipantIdentifier> DoubleLayeredStream::GetSubscribers() const
{
  return m_Inner->GetSubscribers();
}

} // namespace kxdadivor
