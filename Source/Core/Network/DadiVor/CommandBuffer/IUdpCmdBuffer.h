#pragma once

// A command buffer with a datagram header in front of its data, and the send-completion handlers
// of the datagram it carries. Implemented with the UDP connections. Numbered (PLC) buffers carry
// an 11-byte header (packet number, acknowledgement number, header id, flags) in front of one
// framed command; Legacy buffers a 3-byte header and no numbers. Size() is the whole datagram.

#include "Core/Network/DadiVor/CommandBuffer/ICmdBuffer.h"
#include "Core/Network/DadiVor/PostCompletion.h"
#include "Core/Network/DadiVor/Udp/PacketNumber.h"

#include <cstdint>

namespace kxdadivor
{

class IUdpCmdBuffer : public ICmdBuffer
{
public:
  ~IUdpCmdBuffer() override;

  // Keeps the handlers that complete when the datagram was sent and when it was acknowledged.
  virtual void SetSendHandlers(const CompletionHandler& handler, const CompletionHandler& ackHandler) = 0;
  virtual CompletionHandler GetSendHandler() const = 0;
  virtual CompletionHandler GetAckHandler() const = 0;

  // Flag bits of the header.
  enum Flags : uint8_t
  {
    FirstOfUnit = 0x01,
    LastOfUnit = 0x02,
    Unnumbered = 0x04, // loss tolerant, or sent without packet number
    Numbered = 0x08,
    PairFirst = 0x10,
    PairSecond = 0x20,
  };

  // The type byte of the framed command (the third readable byte), 0 when fewer than 5 bytes
  // are readable.
  virtual uint16_t GetCommandType() const = 0;
  // None for Legacy buffers.
  virtual PacketNumber GetPacketNumber() const = 0;
  virtual void SetPacketNumber(PacketNumber number) = 0;
  virtual PacketNumber GetAckNumber() const = 0;
  virtual void SetAckNumber(PacketNumber number) = 0;
  // 0 for Legacy buffers; AddFlags ORs bits in.
  virtual uint8_t GetFlags() const = 0;
  virtual void AddFlags(uint8_t flags) = 0;
  // Control datagrams (control commands and resends) travel outside the numbering of new data.
  virtual bool IsControl() const = 0;
  virtual void SetControl(bool control) = 0;
  // Flag 8 set, flag 4 clear and no control mark.
  bool IsNumberedBuffer() const
  {
    const uint8_t flags = GetFlags();
    return (flags & Numbered) != 0 && (flags & Unnumbered) == 0 && !IsControl();
  }
  // Protected commands carry a global id (at offset 5 of the framed command).
  virtual bool NeedsGlobalId() const = 0;
  virtual void SetGlobalId(PacketNumber id) = 0;
  // 1,008 or 65,535, recorded when the buffer was made.
  virtual uint32_t GetSizeClass() const = 0;
  // Clears handlers, control mark, header and contents, so that the buffer can be pooled.
  virtual void Reset() = 0;

  // Connection tag of the datagram header (the sender's own tag); none in buffers without one.
  virtual void SetConnectionTag(uint16_t tag);
  virtual uint16_t GetConnectionTag() const;
  // True when the header carries the tag: the datagram belongs to that connection.
  virtual bool HasTag(uint16_t tag) const;
};

} // namespace kxdadivor
