#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferFactory.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBuffer.h"
#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferHandle.h"
#include "Core/Network/DadiVor/Udp/Statistics/UdpStatistics.h"

#include <boost/make_shared.hpp>

namespace kxdadivor
{

UdpCmdBufferFactory::UdpCmdBufferFactory(UdpStatistics* statistics)
  : m_Statistics(statistics)
{
}

UdpCmdBufferFactory::~UdpCmdBufferFactory() = default;

boost::shared_ptr<IUdpCmdBuffer> UdpCmdBufferFactory::MakeBuffer(const kxhelper::CCommand& command)
{
  boost::shared_ptr<UdpCmdBuffer> buffer = TakeFromPool(GetPoolIndex(command.type), command.GetV1FramedSize());
  if (buffer)
  {
    buffer->Fill(command);
  }
  else
  {
    CountNewBuffer();
    buffer = CreateBuffer(command);
  }
  return boost::make_shared<UdpCmdBufferHandle>(shared_from_this(), std::move(buffer));
}

boost::shared_ptr<IUdpCmdBuffer> UdpCmdBufferFactory::MakeReceiveBuffer()
{
  boost::shared_ptr<UdpCmdBuffer> buffer = TakeFromPool(GetPoolIndex(0), ReceiveRequestSize);
  if (!buffer)
  {
    CountNewBuffer();
    buffer = CreateEmptyBuffer();
  }
  return boost::make_shared<UdpCmdBufferHandle>(shared_from_this(), std::move(buffer));
}

void UdpCmdBufferFactory::ReturnBuffer(boost::shared_ptr<UdpCmdBuffer> buffer)
{
  if (!buffer)
  {
    return;
  }
  const int kind = buffer->GetKind();
  if (kind < 0 || kind >= PoolCount)
  {
    return;
  }
  m_Pools[static_cast<size_t>(kind)].Return(std::move(buffer));
}

boost::shared_ptr<UdpCmdBuffer> UdpCmdBufferFactory::TakeFromPool(int pool, uint64_t size)
{
  if (pool < 0 || pool >= PoolCount)
  {
    return {};
  }
  // Only this factory fills its pools, and only with its own buffers.
  return boost::static_pointer_cast<UdpCmdBuffer>(m_Pools[static_cast<size_t>(pool)].Take(size));
}

void UdpCmdBufferFactory::CountNewBuffer()
{
  if (m_Statistics)
  {
    m_Statistics->Add(UdpStatistics::NewBuffer, 1);
  }
}

} // namespace kxdadivor
