#pragma once

// The send queue of a connection: entries wait here until the connection writes them. An entry
// without a buffer is a marker that only carries handlers.

#include "Core/Network/DadiVor/PostCompletion.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <list>

namespace kxdadivor
{

class IUdpCmdBuffer;

struct SendQueueEntry
{
  boost::shared_ptr<IUdpCmdBuffer> buffer;
  // Run by the connection when the entry's write completes or fails.
  std::list<CompletionHandler> handlers;
};

class ISendQueue
{
public:
  virtual ~ISendQueue();

  virtual void Push(const SendQueueEntry& entry) = 0;
  // Outside the contract on an empty queue; test IsEmpty first.
  virtual SendQueueEntry Pop() = 0;
  virtual bool IsEmpty() const = 0;
  virtual uint64_t GetCount() const = 0;
  // Bytes handed to the socket and not yet written, plus the bytes queued.
  virtual uint64_t GetPendingBytes() const = 0;
  // True when the newest entry of the ordinary data is a marker.
  virtual bool IsLastEntryMarker() const = 0;
};

} // namespace kxdadivor
