#pragma once

// One datagram of the UDP connections: a small header of the layout in use, kept in the object
// and sent and received in front of the body through scatter/gather sequences, and a body that
// holds one framed V1 command. Three layouts derive from it: legacy (3-byte header: tag and a
// reserved byte), PLC (11 bytes: packet number, acknowledgement number, tag, flags) and
// PLC-protected (the PLC header, a type-112 wrapper and a protected number: 20 bytes).
//
// Commit takes the byte count of a whole received datagram: a runt shorter than the header
// leaves the body untouched, so it stays empty. Consume, as for every command buffer, drops
// readable body bytes. No lock: one strand at a time works on a buffer.

#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"
#include "Core/Network/DadiVor/Udp/Buffers/PeekStreamBuf.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class UdpCmdBuffer : public IUdpCmdBuffer
{
public:
  static constexpr uint64_t SmallCapacity = 1008;
  static constexpr uint64_t LargeCapacity = 65535;
  static constexpr size_t MaxHeaderSize = 20;

  // The pool a buffer goes back to.
  enum Kind : int
  {
    KindLegacy = 0,
    KindPlc = 1,
    KindPlcProtected = 2,
  };

  ~UdpCmdBuffer() override;

  CmdBufferSequence Prepare(size_t n) override;
  ConstCmdBufferSequence Data() override;
  boost::asio::streambuf& GetStreambuf() override;
  const boost::asio::streambuf& GetStreambuf() const override;
  PeekStreamBuf& GetPeekStreamBuf() { return m_Body; }
  void Commit(size_t n) override;
  void Consume(size_t n) override;
  size_t Size() const override;
  // The mark the UDP carrier keeps on the buffer it sends.
  void SetTag(int32_t mark) override;
  int32_t GetTag() const override;

  void SetSendHandlers(const CompletionHandler& handler, const CompletionHandler& ackHandler) override;
  CompletionHandler GetSendHandler() const override;
  CompletionHandler GetAckHandler() const override;
  uint16_t GetCommandType() const override;
  PacketNumber GetPacketNumber() const override;
  void SetPacketNumber(PacketNumber number) override;
  PacketNumber GetAckNumber() const override;
  void SetAckNumber(PacketNumber number) override;
  uint8_t GetFlags() const override;
  void AddFlags(uint8_t flags) override;
  bool IsControl() const override;
  void SetControl(bool control) override;
  bool NeedsGlobalId() const override;
  void SetGlobalId(PacketNumber id) override;
  uint32_t GetSizeClass() const override;
  void Reset() override;
  void SetConnectionTag(uint16_t tag) override;
  uint16_t GetConnectionTag() const override;
  bool HasTag(uint16_t tag) const override;

  virtual Kind GetKind() const = 0;
  // Serialises the command into the (empty) body and sets the header fields it decides.
  virtual void Fill(const kxhelper::CCommand& command);
  // Zeroes the header.
  virtual void ClearHeader();

  // Byte 2 of the receive area; 0, with a level-300 line, when the area is shorter than 5 bytes.
  uint16_t PeekCCmdType();
  // The first n bytes of the receive area; null, with a level-300 line, when it is shorter.
  const unsigned char* PeekCCmdBuffer(size_t n);

  bool IsNumbered() const { return (GetFlags() & Numbered) != 0; }
  bool IsUnnumbered() const { return (GetFlags() & Unnumbered) != 0; }
  bool FlagBit0() const { return (GetFlags() & FirstOfUnit) != 0; }
  bool FlagBit1() const { return (GetFlags() & LastOfUnit) != 0; }
  bool FlagBit4() const { return (GetFlags() & PairFirst) != 0; }
  bool FlagBit5() const { return (GetFlags() & PairSecond) != 0; }
  // Numbered, not unnumbered and not priority: kept for resending.
  bool IsResendable() const { return IsNumberedBuffer(); }
  size_t GetHeaderSize() const { return m_HeaderSize; }
  const unsigned char* GetHeader() const { return m_Header.data(); }

  // 1,008 for a command of at most 1,008 serialised bytes, else 65,535.
  static uint64_t CapacityFor(const kxhelper::CCommand& command);

protected:
  UdpCmdBuffer(uint64_t capacity, size_t headerSize, size_t tagOffset);

  unsigned char* Header() { return m_Header.data(); }
  void WriteCommand(const kxhelper::CCommand& command);

private:
  const uint64_t m_Capacity;
  PeekStreamBuf m_Body;
  bool m_Priority = false;
  CompletionHandler m_FirstHandler;
  CompletionHandler m_SecondHandler;
  int32_t m_Mark = 0;
  std::array<unsigned char, MaxHeaderSize> m_Header{};
  const size_t m_HeaderSize;
  const size_t m_TagOffset;
  // Bytes of the receive area handed out by Prepare and not yet committed.
  size_t m_Prepared = 0;
};

} // namespace kxdadivor
