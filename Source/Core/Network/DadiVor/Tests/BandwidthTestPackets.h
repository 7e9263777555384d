#pragma once

// Test packets as a peer sends them, and a look into the ones our tests send.

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/BandwidthTest/BandwidthTestHeader.h"

#include <cstdint>

namespace DadiVorTests
{

inline kxhelper::CCommand TestPacket(uint16_t testType, bool isResponse, uint32_t sequenceNumber = 0,
                                     uint64_t elapsedMicroseconds = 0, uint32_t trainPosition = 0,
                                     uint32_t payloadSize = kxdadivor::BandwidthTestHeader::Size)
{
  kxdadivor::BandwidthTestHeader header;
  header.testType = testType;
  header.isResponse = isResponse ? 1 : 0;
  header.sequenceNumber = sequenceNumber;
  header.elapsedMicroseconds = elapsedMicroseconds;
  header.trainPosition = trainPosition;
  return header.ToCommand(payloadSize);
}

inline kxdadivor::BandwidthTestHeader HeaderOf(const kxhelper::CCommand& command)
{
  return *kxdadivor::BandwidthTestHeader::Read(command.GetData(), command.GetAllocatedSize());
}

} // namespace DadiVorTests
