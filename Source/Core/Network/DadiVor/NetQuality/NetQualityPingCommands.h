#pragma once

// The wire form of the ping records: BCommands of class 102 with 4-byte integer parameters,
// serialized into the payload of a CMD_NET_QUALITY_PING.
//   type 1 request:  1 sequenceNumber, 2 sendAt, 3 testRunID
//   type 2 response: 1 responseToSequenceNumber, 2 receivedAt, 3 receivedCount, 4 jitter, 5 testRunID
// A missing parameter, or one not exactly 4 bytes long, reads as 0.

#include "Core/Network/DadiVor/NetQuality/NetQualityPingData.h"

#include <cstdint>
#include <functional>

namespace kxhelper
{
class BCommand;
class CCommand;
} // namespace kxhelper

namespace kxdadivor
{

using CCommandSendFunction = std::function<void(const kxhelper::CCommand&)>;
using BCommandSendFunction = std::function<void(const kxhelper::BCommand&)>;

namespace NetQualityPingCommands
{

constexpr uint8_t CommandClass = 102;
constexpr uint8_t RequestType = 1;
constexpr uint8_t ResponseType = 2;

kxhelper::BCommand ToBCommand(const NetQualityPingData::Request& request);
kxhelper::BCommand ToBCommand(const NetQualityPingData::Response& response);
NetQualityPingData::Request ReadRequest(const kxhelper::BCommand& command);
NetQualityPingData::Response ReadResponse(const kxhelper::BCommand& command);

} // namespace NetQualityPingCommands

// A BCommand send function over a CCommand one: each BCommand goes serialized as the payload of a
// CMD_NET_QUALITY_PING.
BCommandSendFunction MakeBCommandCallback(CCommandSendFunction send);

} // namespace kxdadivor
