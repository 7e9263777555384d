#pragma once

// The datagram of the packet-loss control: an 11-byte header (packet number, acknowledgement
// number, connection tag, flags; little endian) in front of one framed command. The flags start
// as the command's segment flags; the flow control adds its bits.

#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBuffer.h"

namespace kxdadivor
{

class UdpCmdBufferPlc : public UdpCmdBuffer
{
public:
  static constexpr size_t HeaderSize = 11;

  // An empty buffer of the large class, for a receive.
  UdpCmdBufferPlc();
  explicit UdpCmdBufferPlc(const kxhelper::CCommand& command);
  ~UdpCmdBufferPlc() override;

  Kind GetKind() const override { return KindPlc; }
  void Fill(const kxhelper::CCommand& command) override;
  void Commit(size_t n) override;
  void Reset() override;

  PacketNumber GetPacketNumber() const override;
  void SetPacketNumber(PacketNumber number) override;
  PacketNumber GetAckNumber() const override;
  void SetAckNumber(PacketNumber number) override;
  uint8_t GetFlags() const override;
  void AddFlags(uint8_t flags) override;
  // True for the command types that travel in the protected layout (57 and 117).
  bool NeedsGlobalId() const override;

protected:
  UdpCmdBufferPlc(uint64_t capacity, size_t headerSize);

private:
  // The header holds 0 for a datagram sent without packet number; this tells it from number 0.
  bool m_NoPacketNumber = false;
};

} // namespace kxdadivor
