#pragma once

// Makes legacy datagrams (3-byte header, no numbers) for the UDP hole puncher's connections.

#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferFactory.h"

namespace kxdadivor
{

class UdpCmdBufferFactoryLegacy : public UdpCmdBufferFactory
{
public:
  explicit UdpCmdBufferFactoryLegacy(UdpStatistics* statistics = nullptr);
  ~UdpCmdBufferFactoryLegacy() override;

protected:
  boost::shared_ptr<UdpCmdBuffer> CreateBuffer(const kxhelper::CCommand& command) override;
  boost::shared_ptr<UdpCmdBuffer> CreateEmptyBuffer() override;
  int GetPoolIndex(uint16_t commandType) const override;
};

} // namespace kxdadivor
