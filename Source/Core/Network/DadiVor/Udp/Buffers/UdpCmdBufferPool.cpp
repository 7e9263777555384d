#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferPool.h"

#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"

namespace kxdadivor
{

uint32_t UdpCmdBufferPool::GetSizeClass(uint64_t size)
{
  return size <= SmallClass ? SmallClass : LargeClass;
}

boost::shared_ptr<IUdpCmdBuffer> UdpCmdBufferPool::Take(uint64_t size)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  auto& list = GetSizeClass(size) == SmallClass ? m_Small : m_Large;
  if (list.empty())
  {
    return {};
  }
  boost::shared_ptr<IUdpCmdBuffer> buffer = std::move(list.back());
  list.pop_back();
  return buffer;
}

void UdpCmdBufferPool::Return(boost::shared_ptr<IUdpCmdBuffer> buffer)
{
  if (!buffer)
  {
    return;
  }
  const uint32_t sizeClass = buffer->GetSizeClass();
  buffer->Reset();
  std::lock_guard<std::mutex> lock(m_Mutex);
  const uint64_t pooled = m_Small.size() * uint64_t{SmallClass} + m_Large.size() * uint64_t{LargeClass};
  if (pooled > PoolCap)
  {
    return;
  }
  (sizeClass <= SmallClass ? m_Small : m_Large).push_back(std::move(buffer));
}

size_t UdpCmdBufferPool::GetSmallCount() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Small.size();
}

size_t UdpCmdBufferPool::GetLargeCount() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Large.size();
}

} // namespace kxdadivor
