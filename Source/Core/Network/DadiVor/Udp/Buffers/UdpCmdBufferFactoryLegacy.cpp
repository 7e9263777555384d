#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferFactoryLegacy.h"

#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferLegacy.h"

#include <boost/make_shared.hpp>

namespace kxdadivor
{

UdpCmdBufferFactoryLegacy::UdpCmdBufferFactoryLegacy(UdpStatistics* statistics)
  : UdpCmdBufferFactory(statistics)
{
}

UdpCmdBufferFactoryLegacy::~UdpCmdBufferFactoryLegacy() = default;

boost::shared_ptr<UdpCmdBuffer> UdpCmdBufferFactoryLegacy::CreateBuffer(const kxhelper::CCommand& command)
{
  return boost::make_shared<UdpCmdBufferLegacy>(command);
}

boost::shared_ptr<UdpCmdBuffer> UdpCmdBufferFactoryLegacy::CreateEmptyBuffer()
{
  return boost::make_shared<UdpCmdBufferLegacy>();
}

int UdpCmdBufferFactoryLegacy::GetPoolIndex(uint16_t) const
{
  return UdpCmdBuffer::KindLegacy;
}

} // namespace kxdadivor
