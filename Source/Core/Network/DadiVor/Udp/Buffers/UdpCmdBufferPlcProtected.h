#pragma once

// A PLC datagram whose command travels wrapped in a CMD_UDP_PROTECTEDCCOMMAND: the 11-byte PLC
// header, the wrapper's V1 header (0x17 0x24, type 112, length = command size + 4) and the
// protected number, 20 bytes in all, in front of the inner framed command. The receiver sees
// bytes 11.. as one type-112 command whose payload is the number and the inner command.

#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferPlc.h"

namespace kxdadivor
{

class UdpCmdBufferPlcProtected : public UdpCmdBufferPlc
{
public:
  static constexpr size_t HeaderSize = 20;

  explicit UdpCmdBufferPlcProtected(const kxhelper::CCommand& command);
  ~UdpCmdBufferPlcProtected() override;

  Kind GetKind() const override { return KindPlcProtected; }
  void Fill(const kxhelper::CCommand& command) override;
  // Always 112: the type the datagram carries on the wire.
  uint16_t GetCommandType() const override;
  bool NeedsGlobalId() const override;
  void SetGlobalId(PacketNumber id) override;
  PacketNumber GetGlobalId() const;
};

} // namespace kxdadivor
