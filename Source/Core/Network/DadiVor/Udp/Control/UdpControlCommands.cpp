#include "Core/Network/DadiVor/Udp/Control/UdpControlCommands.h"

#include "Core/Helper/ByteArray/ByteReader.h"
#include "Core/Helper/ByteArray/ByteWriter.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CCommand/FramedCommandReader.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"

namespace kxdadivor
{

namespace
{
kxhelper::CCommand MakeCommand(uint16_t type, const std::vector<unsigned char>& payload)
{
  return kxhelper::CCommand(type, payload.data(), payload.size());
}
} // namespace

kxhelper::CCommand UdpControlCommands::MakeHeartbeat()
{
  return kxhelper::CCommand(kxhelper::CMD_UDP_HEARTBEAT);
}

kxhelper::CCommand UdpControlCommands::WriteAckPackets(const UdpAckPackets& ack)
{
  std::vector<unsigned char> payload;
  kxhelper::ByteWriter writer(payload);
  writer.Write<uint32_t>(ack.ackNumber.Value());
  writer.Write<uint32_t>(ack.lastSent.Value());
  if (ack.isLong)
  {
    writer.Write<uint16_t>(LongAckSize);
    writer.Write<uint16_t>(0);
    writer.Write<uint32_t>(ack.ackCommandNumber);
    writer.Write<uint16_t>(24);
    writer.Write<uint16_t>(0);
    writer.Write<uint32_t>(ack.meanRtt);
    writer.Write<uint32_t>(ack.rttDeviation);
    writer.Write<uint32_t>(ack.receiveRate);
    writer.Write<uint32_t>(ack.freeSendCacheBytes);
    writer.Write<uint32_t>(ack.pairBandwidth);
  }
  return MakeCommand(kxhelper::CMD_UDP_ACKPACKETS, payload);
}

bool UdpControlCommands::ReadAckPackets(const unsigned char* data, size_t length, UdpAckPackets& ack)
{
  kxhelper::ByteReader reader(data, length);
  uint32_t ackNumber = 0, lastSent = 0;
  if (!reader.Read(ackNumber) || !reader.Read(lastSent))
  {
    return false;
  }
  ack = UdpAckPackets();
  ack.ackNumber = ackNumber;
  ack.lastSent = lastSent;
  if (!reader.Has(LongAckSize - ShortAckSize))
  {
    return true;
  }
  ack.isLong = true;
  reader.Skip(4);
  reader.Read(ack.ackCommandNumber);
  reader.Skip(4);
  reader.Read(ack.meanRtt);
  reader.Read(ack.rttDeviation);
  reader.Read(ack.receiveRate);
  reader.Read(ack.freeSendCacheBytes);
  reader.Read(ack.pairBandwidth);
  return true;
}

kxhelper::CCommand UdpControlCommands::WriteAck2(uint32_t ackCommandNumber)
{
  std::vector<unsigned char> payload;
  kxhelper::ByteWriter(payload).Write<uint32_t>(ackCommandNumber);
  return MakeCommand(kxhelper::CMD_UDP_ACK2, payload);
}

bool UdpControlCommands::ReadAck2(const unsigned char* data, size_t length, uint32_t& ackCommandNumber)
{
  kxhelper::ByteReader reader(data, length);
  return reader.Read(ackCommandNumber);
}

kxhelper::CCommand UdpControlCommands::WriteResendSingle(PacketNumber first, PacketNumber last)
{
  std::vector<unsigned char> payload;
  kxhelper::ByteWriter writer(payload);
  writer.Write<uint16_t>(SingleResendSize);
  writer.Write<uint16_t>(0);
  writer.Write<uint32_t>(first.Value());
  writer.Write<uint32_t>(last.Value());
  return MakeCommand(kxhelper::CMD_UDP_RESENDPACKETS, payload);
}

kxhelper::CCommand UdpControlCommands::WriteResendMulti(const std::vector<PacketRange>& ranges)
{
  const size_t count = std::min<size_t>(ranges.size(), MaxResendEntries / 2);
  const uint16_t entries = static_cast<uint16_t>(count * 2);
  std::vector<unsigned char> payload;
  kxhelper::ByteWriter writer(payload);
  writer.Write<uint16_t>(static_cast<uint16_t>(MultiResendHeaderSize + 4 * entries));
  for (int i = 0; i < 10; ++i)
  {
    writer.Write<uint8_t>(0);
  }
  writer.Write<uint16_t>(entries);
  writer.Write<uint16_t>(MultiResendHeaderSize);
  for (size_t i = 0; i < count; ++i)
  {
    writer.Write<uint32_t>(ranges[i].first.Value());
    writer.Write<uint32_t>(ranges[i].second.Value());
  }
  return MakeCommand(kxhelper::CMD_UDP_RESENDPACKETS, payload);
}

bool UdpControlCommands::ReadResend(const unsigned char* data, size_t length, std::vector<PacketRange>& ranges)
{
  ranges.clear();
  kxhelper::ByteReader reader(data, length);
  uint32_t first = 0, last = 0;
  if (length == SingleResendSize)
  {
    reader.Skip(4);
    reader.Read(first);
    reader.Read(last);
    ranges.emplace_back(PacketNumber(first), PacketNumber(last));
    return true;
  }
  uint16_t entries = 0, offset = 0;
  if (!reader.Skip(12) || !reader.Read(entries) || !reader.Read(offset))
  {
    return false;
  }
  if (entries > MaxResendEntries || offset < MultiResendHeaderSize || offset > length ||
      (length - offset) / 4 < entries)
  {
    return false;
  }
  kxhelper::ByteReader list(data + offset, length - offset);
  for (uint16_t i = 0; i + 1 < entries; i += 2)
  {
    list.Read(first);
    list.Read(last);
    ranges.emplace_back(PacketNumber(first), PacketNumber(last));
  }
  return true;
}

kxhelper::CCommand UdpControlCommands::WriteFlush(const std::vector<uint32_t>& globalIds,
                                                  const std::vector<unsigned char>& commands, bool lastChunk)
{
  std::vector<unsigned char> payload;
  payload.reserve(FlushHeaderSize + 4 * globalIds.size() + commands.size());
  kxhelper::ByteWriter writer(payload);
  writer.Write<uint16_t>(FlushHeaderSize);
  writer.Write<uint16_t>(static_cast<uint16_t>(4 * globalIds.size() + commands.size()));
  writer.Write<uint32_t>(static_cast<uint32_t>(globalIds.size()));
  writer.Write<uint8_t>(lastChunk ? 1 : 0);
  writer.Write<uint8_t>(0);
  writer.Write<uint16_t>(0);
  for (uint32_t id : globalIds)
  {
    writer.Write<uint32_t>(id);
  }
  writer.WriteBytes(commands.data(), commands.size());
  return MakeCommand(kxhelper::CMD_UDP_FLUSHSENDBUFFER, payload);
}

bool UdpControlCommands::ReadFlush(const unsigned char* data, size_t length, UdpFlushCommand& flush)
{
  flush = UdpFlushCommand();
  kxhelper::ByteReader reader(data, length);
  uint16_t headerSize = 0, serializedSize = 0;
  uint32_t count = 0;
  uint8_t lastChunk = 0;
  if (length < FlushHeaderSize || !reader.Read(headerSize) || !reader.Read(serializedSize) || !reader.Read(count) ||
      !reader.Read(lastChunk))
  {
    return false;
  }
  // The serialized part must lie inside the payload, and each command takes at least 4 bytes
  // of numbers, which bounds the count by the payload.
  if (headerSize < FlushHeaderSize || headerSize > length || serializedSize > length - headerSize ||
      count > serializedSize / 4)
  {
    return false;
  }
  flush.lastChunk = lastChunk == 1;
  kxhelper::ByteReader ids(data + headerSize, 4u * count);
  const unsigned char* cursor = data + headerSize + 4u * count;
  size_t remaining = serializedSize - 4u * count;
  flush.entries.reserve(count);
  for (uint32_t i = 0; i < count; ++i)
  {
    UdpFlushEntry entry;
    ids.Read(entry.globalId);
    kxhelper::FramedCommandReader framed;
    kxhelper::CCommand command;
    kxhelper::StreamHeader header;
    size_t used = 0;
    boost::system::error_code error;
    do
    {
      size_t consumed = 0;
      error = framed.Read(cursor + used, remaining - used, consumed, command, header);
      used += consumed;
      if (consumed == 0 && error)
      {
        break;
      }
    } while (error && used < remaining);
    if (error)
    {
      return false;
    }
    entry.command = cursor;
    entry.length = used;
    cursor += used;
    remaining -= used;
    flush.entries.push_back(entry);
  }
  return true;
}

} // namespace kxdadivor
