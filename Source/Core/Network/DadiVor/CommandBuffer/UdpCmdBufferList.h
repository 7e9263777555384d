#pragma once

// The UDP command buffers of one batch, in sending order, with the total of their sizes at the
// time they were added (a buffer that changes afterwards does not change the total). No lock: the
// UDP carrier uses its lists on its own strand.

#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <list>

namespace kxdadivor
{

class UdpCmdBufferList
{
public:
  using Buffers = std::list<boost::shared_ptr<IUdpCmdBuffer>>;

  void Append(const boost::shared_ptr<IUdpCmdBuffer>& buffer);
  // Moves all of the other list's buffers behind this list's, in order, with their total.
  void AppendAll(UdpCmdBufferList& other);
  void Clear();
  bool IsEmpty() const { return m_Buffers.empty(); }
  uint64_t TotalBytes() const { return m_TotalBytes; }
  // Hands both handlers to the last buffer; nothing for an empty list.
  void SetHandlersOnLast(const CompletionHandler& handler, const CompletionHandler& ackHandler);
  const Buffers& GetBuffers() const { return m_Buffers; }

private:
  Buffers m_Buffers;
  uint64_t m_TotalBytes = 0;
};

} // namespace kxdadivor
