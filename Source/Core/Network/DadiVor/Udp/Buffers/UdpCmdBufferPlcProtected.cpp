#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferPlcProtected.h"

#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"

namespace kxdadivor
{

namespace UdpCmdBufferPlcProtectedDetail
{
constexpr size_t WrapperOffset = 11;
constexpr size_t ProtectedNumberOffset = 16;
} // namespace UdpCmdBufferPlcProtectedDetail

namespace UCBPPD = UdpCmdBufferPlcProtectedDetail;

UdpCmdBufferPlcProtected::UdpCmdBufferPlcProtected(const kxhelper::CCommand& command)
  : UdpCmdBufferPlc(CapacityFor(command), HeaderSize)
{
  Fill(command);
}

UdpCmdBufferPlcProtected::~UdpCmdBufferPlcProtected() = default;

void UdpCmdBufferPlcProtected::Fill(const kxhelper::CCommand& command)
{
  unsigned char* wrapper = Header() + UCBPPD::WrapperOffset;
  wrapper[0] = 0x17;
  wrapper[1] = 0x24;
  wrapper[2] = static_cast<unsigned char>(kxhelper::CMD_UDP_PROTECTEDCCOMMAND);
  kxhelper::LittleEndian::Write<uint16_t>(wrapper + 3, static_cast<uint16_t>(command.GetV1FramedSize() + 4));
  UdpCmdBufferPlc::Fill(command);
}

uint16_t UdpCmdBufferPlcProtected::GetCommandType() const
{
  return kxhelper::CMD_UDP_PROTECTEDCCOMMAND;
}

bool UdpCmdBufferPlcProtected::NeedsGlobalId() const
{
  return true;
}

void UdpCmdBufferPlcProtected::SetGlobalId(PacketNumber id)
{
  kxhelper::LittleEndian::Write<uint32_t>(Header() + UCBPPD::ProtectedNumberOffset, id.Value());
}

PacketNumber UdpCmdBufferPlcProtected::GetGlobalId() const
{
  return PacketNumber(kxhelper::LittleEndian::Read<uint32_t>(GetHeader() + UCBPPD::ProtectedNumberOffset));
}

} // namespace kxdadivor
