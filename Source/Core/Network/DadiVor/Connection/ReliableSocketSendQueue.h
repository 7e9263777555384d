#pragma once

// The send queue of every stream-socket connection. Items complete strictly in queue order as
// the socket reports bytes written; a marker completes only after everything before it, which
// the graceful stop and close build on. No lock: one connection strand uses it.

#include "Core/Network/DadiVor/Connection/ISendQueue.h"

#include <boost/asio/buffer.hpp>

#include <deque>
#include <vector>

namespace kxdadivor
{

class ReliableSocketSendQueue : public ISendQueue
{
public:
  ReliableSocketSendQueue();
  // Items still queued are completed with error 3 ("Connection is already closing"), so that
  // every callback runs once even when the connection goes without a close.
  ~ReliableSocketSendQueue() override;
  ReliableSocketSendQueue(const ReliableSocketSendQueue&) = delete;
  ReliableSocketSendQueue& operator=(const ReliableSocketSendQueue&) = delete;

  void Push(const SendQueueItem& item) override;
  SendQueueItem Pop() override;
  bool IsEmpty() const override;
  uint64_t GetCount() const override;
  uint64_t GetBytes() const override;
  bool IsLastItemMarker() const override;

  // The readable bytes of the items from the front up to the first marker.
  std::vector<boost::asio::const_buffer> GetBuffers() const;
  // A write of n bytes completed: consumes them from the front, completing each item it passes
  // (a zero-byte write completes a marker at the front).
  void ConsumeBytes(uint64_t bytes, const boost::system::error_code& error);
  // Removes every item, front first, and completes each with the error.
  void ClearWithError(const boost::system::error_code& error);

private:
  std::deque<SendQueueItem> m_Items;
  uint64_t m_Bytes = 0;
};

} // namespace kxdadivor
