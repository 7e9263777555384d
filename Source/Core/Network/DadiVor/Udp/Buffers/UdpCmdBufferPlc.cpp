#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferPlc.h"

#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"

namespace kxdadivor
{

namespace UdpCmdBufferPlcDetail
{
constexpr size_t AckOffset = 4;
constexpr size_t TagOffset = 8;
constexpr size_t FlagsOffset = 10;
} // namespace UdpCmdBufferPlcDetail

namespace UCBPD = UdpCmdBufferPlcDetail;

UdpCmdBufferPlc::UdpCmdBufferPlc()
  : UdpCmdBufferPlc(LargeCapacity, HeaderSize)
{
}

UdpCmdBufferPlc::UdpCmdBufferPlc(const kxhelper::CCommand& command)
  : UdpCmdBufferPlc(CapacityFor(command), HeaderSize)
{
  Fill(command);
}

UdpCmdBufferPlc::UdpCmdBufferPlc(uint64_t capacity, size_t headerSize)
  : UdpCmdBuffer(capacity, headerSize, UCBPD::TagOffset)
{
}

UdpCmdBufferPlc::~UdpCmdBufferPlc() = default;

void UdpCmdBufferPlc::Fill(const kxhelper::CCommand& command)
{
  WriteCommand(command);
  Header()[UCBPD::FlagsOffset] = command.GetSegmentFlags();
}

void UdpCmdBufferPlc::Commit(size_t n)
{
  UdpCmdBuffer::Commit(n);
  if (n >= GetHeaderSize())
  {
    m_NoPacketNumber = false;
  }
}

void UdpCmdBufferPlc::Reset()
{
  UdpCmdBuffer::Reset();
  m_NoPacketNumber = false;
}

PacketNumber UdpCmdBufferPlc::GetPacketNumber() const
{
  if (m_NoPacketNumber)
  {
    return PacketNumber::None();
  }
  return PacketNumber(kxhelper::LittleEndian::Read<uint32_t>(GetHeader()));
}

void UdpCmdBufferPlc::SetPacketNumber(PacketNumber number)
{
  m_NoPacketNumber = number.IsNone();
  kxhelper::LittleEndian::Write<uint32_t>(Header(), number.Value());
}

PacketNumber UdpCmdBufferPlc::GetAckNumber() const
{
  return PacketNumber(kxhelper::LittleEndian::Read<uint32_t>(GetHeader() + UCBPD::AckOffset));
}

void UdpCmdBufferPlc::SetAckNumber(PacketNumber number)
{
  kxhelper::LittleEndian::Write<uint32_t>(Header() + UCBPD::AckOffset, number.Value());
}

uint8_t UdpCmdBufferPlc::GetFlags() const
{
  return GetHeader()[UCBPD::FlagsOffset];
}

void UdpCmdBufferPlc::AddFlags(uint8_t flags)
{
  Header()[UCBPD::FlagsOffset] = static_cast<uint8_t>(Header()[UCBPD::FlagsOffset] | flags);
}

bool UdpCmdBufferPlc::NeedsGlobalId() const
{
  return kxhelper::IsUdpProtectedCommandType(GetCommandType());
}

} // namespace kxdadivor
