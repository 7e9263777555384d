#include "Core/Network/DadiVor/CommandBuffer/UdpCmdBufferList.h"

namespace kxdadivor
{

void UdpCmdBufferList::Append(const boost::shared_ptr<IUdpCmdBuffer>& buffer)
{
  if (!buffer)
    return;
  m_TotalBytes += buffer->Size();
  m_Buffers.push_back(buffer);
}

void UdpCmdBufferList::AppendAll(UdpCmdBufferList& other)
{
  if (&other == this)
    return;
  m_TotalBytes += other.m_TotalBytes;
  other.m_TotalBytes = 0;
  m_Buffers.splice(m_Buffers.end(), other.m_Buffers);
}

void UdpCmdBufferList::Clear()
{
  m_Buffers.clear();
  m_TotalBytes = 0;
}

void UdpCmdBufferList::SetHandlersOnLast(const CompletionHandler& handler, const CompletionHandler& ackHandler)
{
  if (!m_Buffers.empty())
    m_Buffers.back()->SetSendHandlers(handler, ackHandler);
}

} // namespace kxdadivor
