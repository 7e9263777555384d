#pragma once

// The legacy datagram: a 3-byte header (connection tag, a reserved zero byte) and one framed
// command. No numbers and no flags: those accessors answer none and 0 and ignore settings.

#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBuffer.h"

namespace kxdadivor
{

class UdpCmdBufferLegacy : public UdpCmdBuffer
{
public:
  static constexpr size_t HeaderSize = 3;

  // An empty buffer of the large class, for a receive.
  UdpCmdBufferLegacy();
  explicit UdpCmdBufferLegacy(const kxhelper::CCommand& command);
  ~UdpCmdBufferLegacy() override;

  Kind GetKind() const override { return KindLegacy; }
};

} // namespace kxdadivor
