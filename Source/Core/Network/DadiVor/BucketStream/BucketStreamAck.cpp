#include "Core/Network/DadiVor/BucketStream/BucketStreamAck.h"

#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"

#include <algorithm>

namespace kxdadivor
{

std::optional<BucketStreamAck> BucketStreamAck::Read(const kxhelper::CCommand& command)
{
  using kxhelper::LittleEndian::ReadU32;
  const unsigned char* payload = command.GetData();
  if (command.type != kxhelper::CMD_DATA_BUCKET_STREAM_ACK || !payload ||
      std::min(command.length, command.GetAllocatedSize()) < PayloadSize)
    return std::nullopt;
  BucketStreamAck ack;
  ack.sequenceNumber = ReadU32(payload);
  ack.streamId = ReadU32(payload + 4);
  ack.receiveDuration = ReadU32(payload + 8);
  return ack;
}

kxhelper::CCommand BucketStreamAck::ToCommand() const
{
  using kxhelper::LittleEndian::WriteU32;
  unsigned char payload[PayloadSize];
  WriteU32(payload, sequenceNumber);
  WriteU32(payload + 4, streamId);
  WriteU32(payload + 8, receiveDuration);
  return kxhelper::CCommand(kxhelper::CMD_DATA_BUCKET_STREAM_ACK, payload, PayloadSize);
}

} // namespace kxdadivor
