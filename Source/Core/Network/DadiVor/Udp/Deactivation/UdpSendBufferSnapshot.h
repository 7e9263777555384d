#pragma once

// What a UDP carrier had sent or queued without acknowledgement when it ends: a copy of its
// connection's send cache (buffers shared, not duplicated), the numbered entries of its send
// queues and the commands the carrier still held, each under a packet number, plus the last
// packet number received in order from the partner. The UDP carrier's deactivation state is
// filled from it. No lock: built and read on the connection's and then the carrier's strand.

#include "Core/Network/DadiVor/PostCompletion.h"
#include "Core/Network/DadiVor/Udp/FlowControl/CUDPSendCache.h"
#include "Core/Network/DadiVor/Udp/PacketNumber.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <memory>
#include <vector>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class IUdpCmdBuffer;
class UdpSendQueue;

class UdpSendBufferSnapshot
{
public:
  // lastReceived: none for the Legacy generation. An empty cache pointer is taken as an empty
  // cache.
  UdpSendBufferSnapshot(std::unique_ptr<CUDPSendCache> sendCache, PacketNumber lastReceived);
  UdpSendBufferSnapshot(const UdpSendBufferSnapshot& other);
  UdpSendBufferSnapshot& operator=(const UdpSendBufferSnapshot& other);
  ~UdpSendBufferSnapshot();

  // The numbered buffers of the queue's normal lane (flag 8 set, flag 4 clear, no control mark).
  void AddQueuedBuffers(const UdpSendQueue& queue);
  // Each data-stream or protected command (types 107, 112, 116, 118, 119) gets the next packet
  // number after the highest cached one and joins the cache; other buffers are skipped.
  void AddCarrierBuffers(const std::vector<boost::shared_ptr<IUdpCmdBuffer>>& buffers);
  // Whether AddCarrierBuffers takes a buffer holding a command of this type.
  static bool IsCarriedOver(uint16_t commandType);
  // CMD_UDP_FLUSHSENDBUFFER commands covering the cache; none for an empty cache.
  std::vector<kxhelper::CCommand> GetFlushCommands() const;
  // Handlers in packet-number order; buffers without one contribute nothing.
  void GetHandlerLists(std::list<CompletionHandler>& sendHandlers, std::list<CompletionHandler>& ackHandlers) const;
  PacketNumber GetLastReceived() const { return m_LastReceived; }
  const CUDPSendCache& GetSendCache() const { return *m_SendCache; }

private:
  std::unique_ptr<CUDPSendCache> m_SendCache;
  PacketNumber m_LastReceived;
};

} // namespace kxdadivor
