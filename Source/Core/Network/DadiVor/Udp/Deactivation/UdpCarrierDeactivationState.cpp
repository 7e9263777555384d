#include "Core/Network/DadiVor/Udp/Deactivation/UdpCarrierDeactivationState.h"

#include "Core/Helper/ByteArray/ByteReader.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Network/DadiVor/Carrier/Carrier.h"
#include "Core/Network/DadiVor/CommandStream/CCommandHeader.h"
#include "Core/Network/DadiVor/CommandStream/CCommandParser.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVor/Udp/Control/UdpControlCommands.h"
#include "Core/Network/DadiVor/Udp/Deactivation/UdpSendBufferSnapshot.h"

#include <boost/system/error_code.hpp>

#include <list>

namespace kxdadivor
{

namespace UdpCarrierDeactivationStateDetail
{

// The 12-byte header of a flush command, as read from the partner's bytes.
struct FlushHeader
{
  uint16_t headerSize = 0;
  uint16_t serializedBufferSize = 0;
  uint32_t globalIDCount = 0;
  uint8_t lastChunk = 0;
};

FlushHeader ReadHeader(const kxhelper::CCommand& command)
{
  FlushHeader header;
  // A command may claim a length without holding a payload.
  kxhelper::ByteReader reader(command.GetData(), command.GetData() ? command.length : 0);
  if (!reader.Read(header.headerSize) || !reader.Read(header.serializedBufferSize) ||
      !reader.Read(header.globalIDCount) || !reader.Read(header.lastChunk))
  {
    throw kxstd::CException("CheckValidFlushSendBufferCmd(): length < sizeof(header)");
  }
  return header;
}

CarrierDeactivationState::SendHandlers ToVector(std::list<CompletionHandler>&& handlers)
{
  return CarrierDeactivationState::SendHandlers(std::make_move_iterator(handlers.begin()),
                                                std::make_move_iterator(handlers.end()));
}

} // namespace UdpCarrierDeactivationStateDetail

UdpCarrierDeactivationState::UdpCarrierDeactivationState(kxhelper::CarrierType carrierType)
  : CarrierDeactivationState(carrierType)
{
}

UdpCarrierDeactivationState::~UdpCarrierDeactivationState() = default;

void UdpCarrierDeactivationState::SetSendBufferSnapshot(const UdpSendBufferSnapshot& snapshot)
{
  m_FlushCommands = snapshot.GetFlushCommands();
  m_LastReceived = snapshot.GetLastReceived();
  m_FirstReceived = m_LastReceived;
  std::list<CompletionHandler> sendHandlers;
  std::list<CompletionHandler> ackHandlers;
  snapshot.GetHandlerLists(sendHandlers, ackHandlers);
  m_SendHandlers = UdpCarrierDeactivationStateDetail::ToVector(std::move(sendHandlers));
  m_AckHandlers = UdpCarrierDeactivationStateDetail::ToVector(std::move(ackHandlers));
}

void UdpCarrierDeactivationState::DiscloseStateToCarrier(const boost::shared_ptr<Carrier>& carrier)
{
  if (m_FlushCommands.empty())
  {
    kxhelper::LogF(100, L"UdpCarrierDeactivationState::DiscloseStateToCarrier: empty send buffer is not flushed");
    return;
  }
  kxhelper::LogF(100,
                 L"UdpCarrierDeactivationState::DiscloseStateToCarrier: flush send buffer to partner (%1% commands)",
                 m_FlushCommands.size());
  const SendHandlers sendHandlers = m_SendHandlers;
  const SendHandlers ackHandlers = m_AckHandlers;
  carrier->SendCmds(
      m_FlushCommands,
      [sendHandlers](const boost::system::error_code& error) { InvokeSendHandlers(sendHandlers, error); },
      [ackHandlers](const boost::system::error_code& error) { InvokeSendHandlers(ackHandlers, error); });
}

void UdpCarrierDeactivationState::ProcessRemoteDeactivationState(const kxhelper::CCommand& command,
                                                                 IRemoteSession& session)
{
  try
  {
    CheckValidFlushSendBufferCmd(command);
    ProcessCmdUdpFlushSendBuffer(command, session);
  }
  catch (const kxstd::CException& exception)
  {
    kxhelper::LogException(L"UdpCarrierDeactivationState[" + std::to_wstring(session.GetRemoteSessionNumber()) +
                               L"]::ProcessRemoteDeactivationState",
                           exception);
  }
}

void UdpCarrierDeactivationState::ClearState()
{
  m_FlushCommands.clear();
  m_SendHandlers.clear();
  m_AckHandlers.clear();
}

void UdpCarrierDeactivationState::CheckValidFlushSendBufferCmd(const kxhelper::CCommand& command)
{
  const uint64_t length = command.GetData() ? command.length : 0;
  if (length < sizeof(uint16_t))
    throw kxstd::CException("CheckValidFlushSendBufferCmd(): length < sizeof(uint16_t)");
  // Every field up to lastChunk must lie inside the payload, however small headerSize claims
  // the header is.
  const UdpCarrierDeactivationStateDetail::FlushHeader header = UdpCarrierDeactivationStateDetail::ReadHeader(command);
  if (header.headerSize < UdpControlCommands::FlushHeaderSize)
    throw kxstd::CException("CheckValidFlushSendBufferCmd(): headerSize < sizeof(header)");
  if (length < header.headerSize)
    throw kxstd::CException("CheckValidFlushSendBufferCmd(): length < headerSize");
  if (4ull * header.globalIDCount > header.serializedBufferSize)
    throw kxstd::CException("CheckValidFlushSendBufferCmd(): SerializedBufferSize < globalIDsSize");
  if (length < uint64_t(header.headerSize) + header.serializedBufferSize)
    throw kxstd::CException("CheckValidFlushSendBufferCmd(): length < completeSize");
}

void UdpCarrierDeactivationState::ProcessCmdUdpFlushSendBuffer(const kxhelper::CCommand& command,
                                                               IRemoteSession& session)
{
  const uint64_t sessionId = session.GetRemoteSessionNumber();
  kxhelper::LogF(100, L"UdpCarrierDeactivationState[%1%]::ProcessCmdUdpFlushSendBuffer", sessionId);
  // Every read below relies on the checked sizes, also for a caller that did not check.
  CheckValidFlushSendBufferCmd(command);
  const UdpCarrierDeactivationStateDetail::FlushHeader header = UdpCarrierDeactivationStateDetail::ReadHeader(command);
  const size_t idsSize = 4u * size_t(header.globalIDCount);
  kxhelper::ByteReader ids(command.GetData() + header.headerSize, idsSize);
  CCommandParser parser;
  parser.Append(command.GetData() + header.headerSize + idsSize, header.serializedBufferSize - idsSize);

  uint32_t remaining = header.globalIDCount;
  for (; remaining > 0; --remaining)
  {
    kxhelper::CCommand contained;
    CCommandHeader containedHeader;
    if (parser.Parse(contained, containedHeader))
      break;
    uint32_t id = 0;
    ids.Read(id);
    const PacketNumber globalId(id);
    if (PacketNumber::IsAfter(globalId, m_LastReceived) && PacketNumber::IsAfter(globalId, m_FirstReceived))
    {
      // Later flushes of the same commands (the sender keeps them until they are acknowledged)
      // must not deliver them again.
      m_LastReceived = globalId;
      session.ProcessCommand(contained, kxhelper::CarrierType::UdpToPartner);
    }
    else
    {
      kxhelper::LogF(200, L"UdpCarrierDeactivationState[%1%]: ignore globalID %2%", sessionId, id);
    }
  }
  if (remaining > 0)
    throw kxstd::CException("ProcessCmdUdpFlushSendBuffer: globalIDs.size() != #parsed ccmds");
  if (header.lastChunk != 0)
  {
    kxhelper::LogF(100,
                   L"UdpCarrierDeactivationState[%1%]::ProcessCmdUdpFlushSendBuffer: partner successfully flushed UDP "
                   L"send buffer",
                   sessionId);
  }
}

} // namespace kxdadivor
