#pragma once

// The payload layouts of the UDP control commands (heartbeat, resend request, acknowledgement,
// second acknowledgement) and of the flush command: one writer and one reader per layout, so
// that both peers agree. All fields little endian. Readers take bytes from the peer and check
// every length before reading.

#include "Core/Network/DadiVor/Udp/PacketNumber.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

// CMD_UDP_ACKPACKETS: the short form (8 bytes) or the long form of version 2 (40 bytes).
struct UdpAckPackets
{
  PacketNumber ackNumber;
  PacketNumber lastSent;
  bool isLong = false;
  // Long form only.
  uint32_t ackCommandNumber = 0;
  uint32_t meanRtt = 0;
  uint32_t rttDeviation = 0;
  uint32_t receiveRate = 0;
  uint32_t freeSendCacheBytes = 0;
  uint32_t pairBandwidth = 0;
};

using PacketRange = std::pair<PacketNumber, PacketNumber>;

// One entry of a flush command: the packet number and the framed command bytes.
struct UdpFlushEntry
{
  uint32_t globalId = 0;
  const unsigned char* command = nullptr;
  size_t length = 0;
};

struct UdpFlushCommand
{
  bool lastChunk = false;
  std::vector<UdpFlushEntry> entries;
};

class UdpControlCommands
{
public:
  static constexpr size_t ShortAckSize = 8;
  static constexpr size_t LongAckSize = 40;
  static constexpr size_t SingleResendSize = 12;
  static constexpr size_t MultiResendHeaderSize = 16;
  // Entries of a multi-range resend request (two per range).
  static constexpr uint16_t MaxResendEntries = 240;
  static constexpr size_t FlushHeaderSize = 12;
  static constexpr size_t MaxFlushSerializedSize = 32756;

  static kxhelper::CCommand MakeHeartbeat();

  static kxhelper::CCommand WriteAckPackets(const UdpAckPackets& ack);
  // At least 40 bytes read as the long form, at least 8 as the short one; fewer: false.
  static bool ReadAckPackets(const unsigned char* data, size_t length, UdpAckPackets& ack);

  static kxhelper::CCommand WriteAck2(uint32_t ackCommandNumber);
  static bool ReadAck2(const unsigned char* data, size_t length, uint32_t& ackCommandNumber);

  static kxhelper::CCommand WriteResendSingle(PacketNumber first, PacketNumber last);
  // At most 120 ranges are written; the rest is left for a later request.
  static kxhelper::CCommand WriteResendMulti(const std::vector<PacketRange>& ranges);
  // Exactly 12 bytes are the single-range form, whatever the first field says. The multi-range
  // form reads at most 240 entries, all inside the payload; false when the layout does not fit.
  static bool ReadResend(const unsigned char* data, size_t length, std::vector<PacketRange>& ranges);

  // A flush command over the packet numbers and framed commands (sizes within the limit are
  // the caller's business).
  static kxhelper::CCommand WriteFlush(const std::vector<uint32_t>& globalIds,
                                       const std::vector<unsigned char>& commands, bool lastChunk);
  // Refuses payloads under 12 bytes, a headerSize below 12, sizes that overrun the payload and
  // command bytes that do not split into whole framed commands, one per global id. The entries
  // point into `data`.
  static bool ReadFlush(const unsigned char* data, size_t length, UdpFlushCommand& flush);
};

} // namespace kxdadivor
