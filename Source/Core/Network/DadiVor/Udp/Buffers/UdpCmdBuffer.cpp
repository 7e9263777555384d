#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBuffer.h"

#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CCommand/StreambufByteSink.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Core/Network/DadiVor/Udp/Buffers/PeekStreamException.h"

#include <algorithm>

namespace kxdadivor
{

UdpCmdBuffer::UdpCmdBuffer(uint64_t capacity, size_t headerSize, size_t tagOffset)
  : m_Capacity(capacity)
  , m_HeaderSize(headerSize)
  , m_TagOffset(tagOffset)
{
  // Grows the storage once, up front; the body stays empty.
  m_Body.prepare(static_cast<size_t>(capacity));
}

UdpCmdBuffer::~UdpCmdBuffer() = default;

uint64_t UdpCmdBuffer::CapacityFor(const kxhelper::CCommand& command)
{
  return command.GetV1FramedSize() <= SmallCapacity ? SmallCapacity : LargeCapacity;
}

CmdBufferSequence UdpCmdBuffer::Prepare(size_t n)
{
  const boost::asio::mutable_buffer area = m_Body.prepare(n);
  m_Prepared = n;
  return {boost::asio::mutable_buffer(m_Header.data(), m_HeaderSize), area, {}, {}};
}

ConstCmdBufferSequence UdpCmdBuffer::Data()
{
  return {boost::asio::const_buffer(m_Header.data(), m_HeaderSize), m_Body.data(), {}, {}};
}

boost::asio::streambuf& UdpCmdBuffer::GetStreambuf()
{
  return m_Body;
}

const boost::asio::streambuf& UdpCmdBuffer::GetStreambuf() const
{
  return m_Body;
}

void UdpCmdBuffer::Commit(size_t n)
{
  // A datagram shorter than the header carries no body; its header bytes are not trusted either.
  if (n < m_HeaderSize)
  {
    return;
  }
  // The stream buffer would commit up to the end of its reserved storage, which may reach
  // beyond what the receive was given and hold stale bytes.
  const size_t body = std::min(n - m_HeaderSize, m_Prepared);
  m_Body.commit(body);
  m_Prepared -= body;
}

void UdpCmdBuffer::Consume(size_t n)
{
  m_Body.consume(n);
}

size_t UdpCmdBuffer::Size() const
{
  return m_Body.size() + m_HeaderSize;
}

void UdpCmdBuffer::SetTag(int32_t mark)
{
  m_Mark = mark;
}

int32_t UdpCmdBuffer::GetTag() const
{
  return m_Mark;
}

void UdpCmdBuffer::SetSendHandlers(const CompletionHandler& handler, const CompletionHandler& ackHandler)
{
  m_FirstHandler = handler;
  m_SecondHandler = ackHandler;
}

CompletionHandler UdpCmdBuffer::GetSendHandler() const
{
  return m_FirstHandler;
}

CompletionHandler UdpCmdBuffer::GetAckHandler() const
{
  return m_SecondHandler;
}

uint16_t UdpCmdBuffer::GetCommandType() const
{
  const auto bytes = m_Body.data();
  return bytes.size() < 5 ? 0 : static_cast<const unsigned char*>(bytes.data())[2];
}

PacketNumber UdpCmdBuffer::GetPacketNumber() const
{
  return PacketNumber::None();
}

void UdpCmdBuffer::SetPacketNumber(PacketNumber)
{
}

PacketNumber UdpCmdBuffer::GetAckNumber() const
{
  return PacketNumber::None();
}

void UdpCmdBuffer::SetAckNumber(PacketNumber)
{
}

uint8_t UdpCmdBuffer::GetFlags() const
{
  return 0;
}

void UdpCmdBuffer::AddFlags(uint8_t)
{
}

bool UdpCmdBuffer::IsControl() const
{
  return m_Priority;
}

void UdpCmdBuffer::SetControl(bool control)
{
  m_Priority = control;
}

bool UdpCmdBuffer::NeedsGlobalId() const
{
  return false;
}

void UdpCmdBuffer::SetGlobalId(PacketNumber)
{
}

uint32_t UdpCmdBuffer::GetSizeClass() const
{
  return static_cast<uint32_t>(m_Capacity);
}

void UdpCmdBuffer::Reset()
{
  m_FirstHandler = nullptr;
  m_SecondHandler = nullptr;
  m_Priority = false;
  ClearHeader();
  m_Body.consume(m_Body.size());
  m_Prepared = 0;
}

void UdpCmdBuffer::SetConnectionTag(uint16_t tag)
{
  kxhelper::LittleEndian::Write<uint16_t>(m_Header.data() + m_TagOffset, tag);
}

uint16_t UdpCmdBuffer::GetConnectionTag() const
{
  return kxhelper::LittleEndian::Read<uint16_t>(m_Header.data() + m_TagOffset);
}

bool UdpCmdBuffer::HasTag(uint16_t tag) const
{
  return GetConnectionTag() == tag;
}

void UdpCmdBuffer::Fill(const kxhelper::CCommand& command)
{
  ClearHeader();
  WriteCommand(command);
}

void UdpCmdBuffer::ClearHeader()
{
  std::fill(m_Header.begin(), m_Header.begin() + m_HeaderSize, 0);
}

void UdpCmdBuffer::WriteCommand(const kxhelper::CCommand& command)
{
  // A buffer holds one command: whatever a reused buffer still held goes first.
  m_Body.consume(m_Body.size());
  kxhelper::StreambufByteSink sink(m_Body);
  command.WriteV1FramedToStreambuf(sink);
}

uint16_t UdpCmdBuffer::PeekCCmdType()
{
  try
  {
    return m_Body.Peek(5)[2];
  }
  catch (const PeekStreamException& exception)
  {
    kxhelper::LogF(300, L"UdpCmdBuffer::PeekCCmdType(): %1%", kxstd::Utf8ToWString(exception.what()));
    return 0;
  }
}

const unsigned char* UdpCmdBuffer::PeekCCmdBuffer(size_t n)
{
  try
  {
    return m_Body.Peek(n);
  }
  catch (const PeekStreamException& exception)
  {
    kxhelper::LogF(300, L"UdpCmdBuffer::PeekCCmdBuffer(): %1%", kxstd::Utf8ToWString(exception.what()));
    return nullptr;
  }
}

} // namespace kxdadivor
