#pragma once

#include "Core/Network/DadiVor/Connection/SendQueueItem.h"

#include <cstdint>

namespace kxdadivor
{

// The send queue a connection owns; used only on the connection's strand.
class ISendQueue
{
public:
  virtual ~ISendQueue();

  virtual void Push(const SendQueueItem& item) = 0;
  // The front item; an item without buffer and callbacks when the queue is empty.
  virtual SendQueueItem Pop() = 0;
  virtual bool IsEmpty() const = 0;
  virtual uint64_t GetCount() const = 0;
  // Bytes of all queued buffers.
  virtual uint64_t GetBytes() const = 0;
  // The last item has no buffer; false for an empty queue.
  virtual bool IsLastItemMarker() const = 0;
};

} // namespace kxdadivor
