#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"

#include "Core/Helper/AsyncWrapper/AsioStrand.h"
#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Carrier/Carrier.h"

namespace DadiVorTests
{

namespace
{
std::atomic<uint64_t> s_NextNumber{1000};
}

bool FakeProcessCommandHandler::AcceptRemoteAddressChange(const boost::asio::ip::address&, kxhelper::CarrierType)
{
  ++addressQuestions;
  return acceptAddresses;
}

FakeRemoteSession::FakeRemoteSession(kxdadivor::Direction direction)
  : m_Number(++s_NextNumber)
  , m_Strand(std::make_unique<kxasyncwrapper::AsioStrand>(kxasyncwrapper::GetDefaultIOService()))
  , m_Handler(*this)
  , m_Direction(direction)
{
}

FakeRemoteSession::FakeRemoteSession(kxdadivor::Direction direction, kxdadivor::SessionType type, uint64_t number)
  : m_Number(number)
  , m_Strand(std::make_unique<kxasyncwrapper::AsioStrand>(kxasyncwrapper::GetDefaultIOService()))
  , m_Handler(*this)
  , m_Direction(direction)
  , m_Type(type)
{
}

FakeRemoteSession::~FakeRemoteSession() = default;

std::vector<FakeRemoteSession::Received> FakeRemoteSession::GetReceived() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Received;
}

std::vector<uint16_t> FakeRemoteSession::GetReceivedTypes() const
{
  std::vector<uint16_t> types;
  for (const Received& received : GetReceived())
    types.push_back(received.type);
  return types;
}

std::vector<FakeRemoteSession::Ended> FakeRemoteSession::GetEnded() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Ended;
}

size_t FakeRemoteSession::GetEndedCount() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Ended.size();
}

void FakeRemoteSession::SendCmd(const kxhelper::CCommand& command, const kxdadivor::SendHandler&,
                                const kxdadivor::SendHandler&, kxhelper::CarrierType carrierType)
{
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    sentCommands.push_back(command);
    m_SentCarrierTypes.push_back(carrierType);
    m_Sent.push_back(Sent{command, carrierType});
  }
  if (onSend)
    onSend(command, carrierType);
}

std::vector<kxhelper::CCommand> FakeRemoteSession::GetSentCommands() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return sentCommands;
}

std::vector<kxhelper::CarrierType> FakeRemoteSession::GetSentCarrierTypes() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_SentCarrierTypes;
}

FakeRemoteSession::Identification FakeRemoteSession::GetIdentification() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Identification;
}

void FakeRemoteSession::SetIdentification(const Identification& identification)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Identification = identification;
  ++identificationsSet;
}

void FakeRemoteSession::setClientID(uint32_t clientID)
{
  uint32_t current = m_ClientID;
  if (clientID != 0 && (current == 0 || current == clientID) && m_ClientID.compare_exchange_strong(current, clientID))
    ++clientIDsSet;
}

std::pair<uint32_t, uint16_t> FakeRemoteSession::GetSessionID() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_SessionID;
}

void FakeRemoteSession::SetSessionID(uint32_t sessionID, uint16_t reconnectCheck)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_SessionID = {sessionID, reconnectCheck};
}

std::pair<uint32_t, uint16_t> FakeRemoteSession::GetOrCreateSessionID()
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (m_SessionID.first == 0)
    m_SessionID = {10000001, 4711};
  ++sessionIDsCreated;
  return m_SessionID;
}

boost::shared_ptr<kxdadivor::ICarrier> FakeRemoteSession::GetCarrier(kxhelper::CarrierType carrierType) const
{
  if (m_Container)
    return m_Container->GetCarrier(carrierType);
  const boost::shared_ptr<kxdadivor::Carrier> carrier = m_Carrier.lock();
  if (carrier && carrier->GetCarrierType() == carrierType)
    return carrier;
  return boost::shared_ptr<kxdadivor::ICarrier>();
}

void FakeRemoteSession::AddCarrier(kxhelper::CarrierType type, bool activePartner)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_RequestedCarriers.emplace_back(type, activePartner);
}

bool FakeRemoteSession::AreAllCarriersStopping() const
{
  return allCarriersEnding;
}

std::vector<FakeRemoteSession::Sent> FakeRemoteSession::GetSent() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Sent;
}

std::vector<std::pair<kxhelper::CarrierType, bool>> FakeRemoteSession::GetRequestedCarriers() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_RequestedCarriers;
}

boost::asio::ip::address FakeRemoteSession::GetRemoteAddress(kxhelper::CarrierType) const
{
  return m_RouterAddress;
}

void FakeRemoteSession::ProcessCommand(const kxhelper::CCommand& command, kxhelper::CarrierType)
{
  receivedBytes += command.length;
  ++receivedCount;
  if (recordPayloads)
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    const unsigned char* data = command.GetData();
    m_Received.push_back(Received{command.type, data ? std::vector<unsigned char>(data, data + command.length)
                                                     : std::vector<unsigned char>()});
  }
  const boost::shared_ptr<kxdadivor::Carrier> carrier = m_Carrier.lock();
  if (!carrier)
    return;
  switch (command.type)
  {
  case kxhelper::CMD_ENDSESSION:
    carrier->CmdEndSession(command);
    break;
  case kxhelper::CMD_DISCONNECT:
    carrier->ReceiveCmdDisconnect(command);
    break;
  case kxhelper::CMD_KEEPALIVEBEEP:
    carrier->ReceiveKeepAliveBeep();
    break;
  // A handler that accepts reconnects.
  case kxhelper::CMD_RECONNECT_TO_SESSION:
    carrier->ProcessReconnectToSession(command);
    break;
  case kxhelper::CMD_RECONNECT_TO_SESSION_ANSWER:
    if (command.length > 3)
      carrier->ProcessReconnectToSessionAnswer(command.GetData(), command.length);
    break;
  default:
    break;
  }
}

void FakeRemoteSession::EndCarriers(bool forced)
{
  if (const boost::shared_ptr<kxdadivor::Carrier> carrier = m_Carrier.lock())
    carrier->EndCarrier(forced, boost::shared_ptr<kxdadivor::IConnection>());
}

void FakeRemoteSession::CarrierEnded(kxhelper::CarrierType carrierType,
                                     const boost::shared_ptr<kxdadivor::CarrierDeactivationState>& state,
                                     bool endSession)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Ended.push_back(Ended{carrierType, state, endSession});
}

} // namespace DadiVorTests
