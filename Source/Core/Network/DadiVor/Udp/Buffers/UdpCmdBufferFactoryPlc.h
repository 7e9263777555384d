#pragma once

// Makes the datagrams of the packet-loss control: PLC buffers, and PLC-protected ones for the
// command types 57 and 117, each in its own pool.

#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferFactory.h"

namespace kxdadivor
{

class UdpCmdBufferFactoryPlc : public UdpCmdBufferFactory
{
public:
  explicit UdpCmdBufferFactoryPlc(UdpStatistics* statistics = nullptr);
  ~UdpCmdBufferFactoryPlc() override;

protected:
  boost::shared_ptr<UdpCmdBuffer> CreateBuffer(const kxhelper::CCommand& command) override;
  boost::shared_ptr<UdpCmdBuffer> CreateEmptyBuffer() override;
  int GetPoolIndex(uint16_t commandType) const override;
};

} // namespace kxdadivor
