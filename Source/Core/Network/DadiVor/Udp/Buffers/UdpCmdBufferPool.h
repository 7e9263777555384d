#pragma once

// Released UDP command buffers of one buffer factory, kept for reuse in two size classes
// (1,008 and 65,535 bytes), last in first out, so that a steady exchange of datagrams does not
// allocate a data buffer per datagram. The pooled memory stays within about 64 MiB. Shared by
// the handlers of a connection on several threads: every list access is under the mutex.

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <deque>
#include <mutex>

namespace kxdadivor
{

class IUdpCmdBuffer;

class UdpCmdBufferPool
{
public:
  static constexpr uint32_t SmallClass = 1008;
  static constexpr uint32_t LargeClass = 65535;
  static constexpr uint64_t PoolCap = 0x3FFFFFF;

  // 1,008 for a size of at most 1,008, else 65,535.
  static uint32_t GetSizeClass(uint64_t size);

  // The most recently returned buffer of the size's class; empty when there is none.
  boost::shared_ptr<IUdpCmdBuffer> Take(uint64_t size);
  // Resets the buffer, then keeps it while the pool is within its cap (tested before adding).
  void Return(boost::shared_ptr<IUdpCmdBuffer> buffer);

  size_t GetSmallCount() const;
  size_t GetLargeCount() const;

private:
  mutable std::mutex m_Mutex;
  std::deque<boost::shared_ptr<IUdpCmdBuffer>> m_Small;
  std::deque<boost::shared_ptr<IUdpCmdBuffer>> m_Large;
};

} // namespace kxdadivor
