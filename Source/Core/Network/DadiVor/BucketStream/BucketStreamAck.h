#pragma once

// The receiver's acknowledgement of a closed bucket-stream chunk, CMD_DATA_BUCKET_STREAM_ACK
// (type 117), 12 bytes little endian: the sequence number of the packet that closed the chunk,
// the stream id, and the microseconds from the chunk's first packet to that one (0 when the
// chunk was that packet alone).

#include <cstdint>
#include <optional>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

struct BucketStreamAck
{
  static constexpr uint32_t PayloadSize = 12;

  uint32_t sequenceNumber = 0;
  uint32_t streamId = 0;
  uint32_t receiveDuration = 0;

  // Nothing for another type or fewer than 12 payload bytes; bytes behind the 12 are ignored.
  static std::optional<BucketStreamAck> Read(const kxhelper::CCommand& command);
  kxhelper::CCommand ToCommand() const;
};

} // namespace kxdadivor
