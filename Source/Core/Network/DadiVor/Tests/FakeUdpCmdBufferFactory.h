#pragma once

// A buffer factory of numbered buffers for tests: each command framed in V1 behind an 11-byte
// header, receive buffers of the large class.

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/Tests/TestPlcCmdBuffer.h"
#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBuffer.h"
#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferFactory.h"

#include <boost/make_shared.hpp>

#include <vector>

namespace kxdadivortest
{

class FakeUdpCmdBufferFactory : public kxdadivor::UdpCmdBufferFactory
{
public:
  boost::shared_ptr<kxdadivor::IUdpCmdBuffer> MakeBuffer(const kxhelper::CCommand& command) override
  {
    std::vector<unsigned char> framed = {0x17, 0x24, static_cast<unsigned char>(command.type),
                                         static_cast<unsigned char>(command.length),
                                         static_cast<unsigned char>(command.length >> 8)};
    command.AppendPayload(framed);
    ++made;
    return boost::make_shared<TestPlcCmdBuffer>(framed.data(), framed.size());
  }
  boost::shared_ptr<kxdadivor::IUdpCmdBuffer> MakeReceiveBuffer() override
  {
    return boost::make_shared<TestPlcCmdBuffer>();
  }

  int made = 0;

protected:
  // The pooled path of the real factories is not used: MakeBuffer and MakeReceiveBuffer above
  // make test buffers directly.
  boost::shared_ptr<kxdadivor::UdpCmdBuffer> CreateBuffer(const kxhelper::CCommand&) override { return {}; }
  boost::shared_ptr<kxdadivor::UdpCmdBuffer> CreateEmptyBuffer() override { return {}; }
  int GetPoolIndex(uint16_t) const override { return 1; }
};

} // namespace kxdadivortest
