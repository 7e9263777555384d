#pragma once

// Command buffers holding framed V1 commands, for the tests of the UDP controls.

#include "Core/Helper/ByteArray/ByteWriter.h"
#include "Core/Network/DadiVor/Tests/FakeUdpCmdBuffer.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <vector>

namespace kxdadivortest
{

inline std::vector<unsigned char> FramedV1(uint8_t type, const std::vector<unsigned char>& payload)
{
  std::vector<unsigned char> bytes;
  kxhelper::ByteWriter writer(bytes);
  writer.Write<uint8_t>(0x17);
  writer.Write<uint8_t>(0x24);
  writer.Write<uint8_t>(type);
  writer.Write<uint16_t>(static_cast<uint16_t>(payload.size()));
  writer.WriteBytes(payload.data(), payload.size());
  return bytes;
}

inline boost::shared_ptr<FakeUdpCmdBuffer> FramedBuffer(uint8_t type, const std::vector<unsigned char>& payload = {})
{
  const std::vector<unsigned char> bytes = FramedV1(type, payload);
  return boost::make_shared<FakeUdpCmdBuffer>(std::vector<unsigned char>(11, 0), bytes.data(), bytes.size());
}

// A CMD_DATA_STREAM packet of a stream with its per-stream packet number and flags.
inline boost::shared_ptr<FakeUdpCmdBuffer> DataStreamBuffer(uint32_t streamId, uint32_t packet, uint16_t flags = 0,
                                                            size_t extra = 4)
{
  std::vector<unsigned char> payload;
  kxhelper::ByteWriter writer(payload);
  writer.Write<uint16_t>(12);
  writer.Write<uint16_t>(flags);
  writer.Write<uint32_t>(packet);
  writer.Write<uint32_t>(streamId);
  payload.resize(payload.size() + extra, 0xAB);
  return FramedBuffer(107, payload);
}

// A protected command (type 112) with its id at offset 5 and an inner framed command.
inline boost::shared_ptr<FakeUdpCmdBuffer> ProtectedBuffer(uint32_t id, uint8_t innerType = 60)
{
  std::vector<unsigned char> payload;
  kxhelper::ByteWriter writer(payload);
  writer.Write<uint32_t>(id);
  const std::vector<unsigned char> inner = FramedV1(innerType, {1, 2, 3});
  writer.WriteBytes(inner.data(), inner.size());
  return FramedBuffer(112, payload);
}

} // namespace kxdadivortest
