#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferFactoryPlc.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferPlcProtected.h"

#include <boost/make_shared.hpp>

namespace kxdadivor
{

UdpCmdBufferFactoryPlc::UdpCmdBufferFactoryPlc(UdpStatistics* statistics)
  : UdpCmdBufferFactory(statistics)
{
}

UdpCmdBufferFactoryPlc::~UdpCmdBufferFactoryPlc() = default;

boost::shared_ptr<UdpCmdBuffer> UdpCmdBufferFactoryPlc::CreateBuffer(const kxhelper::CCommand& command)
{
  if (kxhelper::IsUdpProtectedCommandType(command.type))
  {
    return boost::make_shared<UdpCmdBufferPlcProtected>(command);
  }
  return boost::make_shared<UdpCmdBufferPlc>(command);
}

boost::shared_ptr<UdpCmdBuffer> UdpCmdBufferFactoryPlc::CreateEmptyBuffer()
{
  return boost::make_shared<UdpCmdBufferPlc>();
}

int UdpCmdBufferFactoryPlc::GetPoolIndex(uint16_t commandType) const
{
  return kxhelper::IsUdpProtectedCommandType(commandType) ? UdpCmdBuffer::KindPlcProtected : UdpCmdBuffer::KindPlc;
}

} // namespace kxdadivor
