#include "Core/Network/DadiVor/BandwidthTest/BandwidthTestHeader.h"

#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"

#include <algorithm>
#include <cstring>

namespace kxdadivor
{

namespace LE = kxhelper::LittleEndian;

BandwidthTestHeader::BandwidthTestHeader() = default;

std::optional<BandwidthTestHeader> BandwidthTestHeader::Read(const unsigned char* bytes, std::size_t size)
{
  if (bytes == nullptr || size < Size)
    return std::nullopt;
  BandwidthTestHeader header;
  header.headerLength = LE::ReadU16(bytes);
  header.testType = LE::ReadU16(bytes + 2);
  header.isResponse = bytes[4];
  header.trainPosition = LE::ReadU32(bytes + 8);
  header.sequenceNumber = LE::ReadU32(bytes + 12);
  header.elapsedMicroseconds = LE::ReadU64(bytes + 24);
  return header;
}

void BandwidthTestHeader::Write(unsigned char* bytes) const
{
  std::memset(bytes, 0, Size);
  LE::WriteU16(bytes, headerLength);
  LE::WriteU16(bytes + 2, testType);
  bytes[4] = isResponse;
  LE::WriteU32(bytes + 8, trainPosition);
  LE::WriteU32(bytes + 12, sequenceNumber);
  LE::WriteU64(bytes + 24, elapsedMicroseconds);
}

kxhelper::CCommand BandwidthTestHeader::ToCommand(uint32_t payloadSize) const
{
  kxhelper::CCommand command(kxhelper::CMD_BANDWIDTH_TEST);
  const uint32_t size = std::max<uint32_t>(payloadSize, Size);
  command.AllocateData(size);
  std::memset(command.GetData(), 0, size);
  Write(command.GetData());
  return command;
}

} // namespace kxdadivor
