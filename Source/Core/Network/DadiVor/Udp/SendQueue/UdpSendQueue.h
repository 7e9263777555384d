#pragma once

// The send queue of a UDP connection, in three lanes so that control commands and resends
// (control mark), then datagrams without packet number (flag 4), overtake new numbered data.
// Pop takes from the first non-empty lane in the order control, unnumbered, normal; each lane is
// first in, first out. Counts the queued bytes and the bytes handed to the socket. No lock: the
// owning connection uses it on its strand. It is the connection's send-queue interface, so its
// items carry command buffers; a UDP connection queues only UDP buffers, and any other buffer
// counts as numbered data of its size.

#include "Core/Network/DadiVor/Connection/ISendQueue.h"

#include <deque>

namespace kxdadivor
{

class UdpSendQueue : public ISendQueue
{
public:
  using Lane = std::deque<SendQueueItem>;

  ~UdpSendQueue() override;

  void Push(const SendQueueItem& item) override;
  // An empty item when the queue is empty.
  SendQueueItem Pop() override;
  bool IsEmpty() const override;
  uint64_t GetCount() const override;
  // Bytes handed to the socket and not yet written, plus the bytes queued.
  uint64_t GetBytes() const override;
  // True when the newest item of the ordinary data is a marker.
  bool IsLastItemMarker() const override;

  bool HasControlEntries() const { return !m_ControlLane.empty(); }
  bool HasUnnumberedEntries() const { return !m_UnnumberedLane.empty(); }
  uint64_t GetBytesInFlight() const { return m_BytesInFlight; }
  void AddBytesInFlight(const SendQueueItem& item);
  void RemoveBytesInFlight(const SendQueueItem& item);

  // The normal lane front to back, unchanged.
  Lane::const_iterator NormalBegin() const { return m_NormalLane.begin(); }
  Lane::const_iterator NormalEnd() const { return m_NormalLane.end(); }

private:
  Lane m_ControlLane;
  Lane m_NormalLane;
  Lane m_UnnumberedLane;
  uint64_t m_QueuedBytes = 0;
  uint64_t m_BytesInFlight = 0;
};

} // namespace kxdadivor
