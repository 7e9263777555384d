#pragma once

// Where a UDP connection gets its command buffers: send buffers holding one serialised framed
// command, receive buffers of the large class. Keeps one pool per datagram layout (legacy, PLC,
// PLC-protected), takes from it first and makes a new buffer only when the pool has none
// (counted under "nb"); buffers come back through their handles. The legacy and PLC factories
// decide the layout. Always held by a boost::shared_ptr: every handle holds its factory.

#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferPool.h"

#include <boost/core/noncopyable.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class IUdpCmdBuffer;
class UdpCmdBuffer;
class UdpStatistics;

class UdpCmdBufferFactory : public boost::enable_shared_from_this<UdpCmdBufferFactory>, private boost::noncopyable
{
public:
  static constexpr int PoolCount = 3;
  // What a receive asks of the pool: a buffer of the large class.
  static constexpr uint64_t ReceiveRequestSize = 0x8000;

  virtual ~UdpCmdBufferFactory();

  // A handle on a pooled buffer of the command's layout and size class, filled with the command.
  virtual boost::shared_ptr<IUdpCmdBuffer> MakeBuffer(const kxhelper::CCommand& command);
  // A handle on an empty buffer of the large class.
  virtual boost::shared_ptr<IUdpCmdBuffer> MakeReceiveBuffer();
  // Resets the buffer and keeps it in the pool of its kind while that pool is within its cap.
  void ReturnBuffer(boost::shared_ptr<UdpCmdBuffer> buffer);

  const UdpCmdBufferPool& GetPool(int kind) const { return m_Pools.at(static_cast<size_t>(kind)); }

protected:
  // The statistics record counts the buffers made because a pool was empty; it must outlive
  // every MakeBuffer and MakeReceiveBuffer call (handles may return buffers later).
  explicit UdpCmdBufferFactory(UdpStatistics* statistics = nullptr);

  virtual boost::shared_ptr<UdpCmdBuffer> CreateBuffer(const kxhelper::CCommand& command) = 0;
  virtual boost::shared_ptr<UdpCmdBuffer> CreateEmptyBuffer() = 0;
  virtual int GetPoolIndex(uint16_t commandType) const = 0;

private:
  boost::shared_ptr<UdpCmdBuffer> TakeFromPool(int pool, uint64_t size);
  void CountNewBuffer();

  std::array<UdpCmdBufferPool, PoolCount> m_Pools;
  UdpStatistics* const m_Statistics;
};

} // namespace kxdadivor
