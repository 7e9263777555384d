#include "Core/Network/DadiVor/Connection/ReliableSocketSendQueue.h"

#include "Core/Network/DadiVor/CommandBuffer/ICmdBuffer.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

#include <boost/system/error_code.hpp>

namespace kxdadivor
{

ReliableSocketSendQueue::ReliableSocketSendQueue() = default;

ReliableSocketSendQueue::~ReliableSocketSendQueue()
{
  ClearWithError(error::make_error_code(error::connection_already_closing));
}

void ReliableSocketSendQueue::Push(const SendQueueItem& item)
{
  if (item.Buffer)
    m_Bytes += item.Buffer->Size();
  m_Items.push_back(item);
}

SendQueueItem ReliableSocketSendQueue::Pop()
{
  if (m_Items.empty())
    return SendQueueItem();
  SendQueueItem item = std::move(m_Items.front());
  m_Items.pop_front();
  if (item.Buffer)
  {
    const uint64_t size = item.Buffer->Size();
    m_Bytes -= size < m_Bytes ? size : m_Bytes;
  }
  return item;
}

bool ReliableSocketSendQueue::IsEmpty() const
{
  return m_Items.empty();
}

uint64_t ReliableSocketSendQueue::GetCount() const
{
  return m_Items.size();
}

uint64_t ReliableSocketSendQueue::GetBytes() const
{
  return m_Bytes;
}

bool ReliableSocketSendQueue::IsLastItemMarker() const
{
  return !m_Items.empty() && m_Items.back().IsMarker();
}

std::vector<boost::asio::const_buffer> ReliableSocketSendQueue::GetBuffers() const
{
  std::vector<boost::asio::const_buffer> buffers;
  buffers.reserve(m_Items.size());
  for (const SendQueueItem& item : m_Items)
  {
    if (item.IsMarker())
      break;
    for (const boost::asio::const_buffer& part : item.Buffer->Data())
    {
      if (part.size() != 0)
        buffers.push_back(part);
    }
  }
  return buffers;
}

void ReliableSocketSendQueue::ConsumeBytes(uint64_t bytes, const boost::system::error_code& error)
{
  while (!m_Items.empty())
  {
    SendQueueItem& front = m_Items.front();
    const uint64_t size = front.IsMarker() ? 0 : front.Buffer->Size();
    if (bytes < size)
    {
      front.Buffer->Consume(bytes);
      m_Bytes -= bytes;
      return;
    }
    // Taken out before its callbacks run: a callback may touch the queue.
    SendQueueItem done = std::move(front);
    m_Items.pop_front();
    m_Bytes -= size;
    done.Complete(error);
    if (bytes == size)
      return;
    bytes -= size;
  }
}

void ReliableSocketSendQueue::ClearWithError(const boost::system::error_code& error)
{
  while (!m_Items.empty())
  {
    SendQueueItem done = std::move(m_Items.front());
    m_Items.pop_front();
    done.Complete(error);
  }
  m_Bytes = 0;
}

} // namespace kxdadivor
