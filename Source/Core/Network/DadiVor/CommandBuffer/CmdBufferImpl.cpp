#include "Core/Network/DadiVor/CommandBuffer/CmdBufferImpl.h"

#include <algorithm>
#include <cstring>

namespace kxdadivor
{

CmdBufferImpl::CmdBufferImpl() = default;

CmdBufferImpl::CmdBufferImpl(size_t capacity)
{
  // Grows the storage once, up front; the buffer stays empty.
  m_Streambuf.prepare(capacity);
  m_Streambuf.commit(capacity);
  m_Streambuf.consume(capacity);
}

CmdBufferImpl::CmdBufferImpl(const void* data, size_t length)
{
  if (length == 0)
    return;
  const boost::asio::mutable_buffer area = m_Streambuf.prepare(length);
  std::memcpy(area.data(), data, length);
  m_Streambuf.commit(length);
}

CmdBufferImpl::~CmdBufferImpl() = default;

CmdBufferSequence CmdBufferImpl::Prepare(size_t n)
{
  const boost::asio::mutable_buffer area = m_Streambuf.prepare(n);
  m_Prepared = n;
  return {area};
}

ConstCmdBufferSequence CmdBufferImpl::Data()
{
  return {m_Streambuf.data()};
}

boost::asio::streambuf& CmdBufferImpl::GetStreambuf()
{
  return m_Streambuf;
}

const boost::asio::streambuf& CmdBufferImpl::GetStreambuf() const
{
  return m_Streambuf;
}

void CmdBufferImpl::Commit(size_t n)
{
  // The stream buffer itself would commit up to the end of its reserved storage, which may lie
  // beyond what was prepared and hold stale bytes.
  n = std::min(n, m_Prepared);
  m_Streambuf.commit(n);
  m_Prepared -= n;
}

void CmdBufferImpl::Consume(size_t n)
{
  // The stream buffer never consumes beyond the readable bytes.
  m_Streambuf.consume(n);
}

size_t CmdBufferImpl::Size() const
{
  return m_Streambuf.size();
}

void CmdBufferImpl::SetTag(int32_t tag)
{
  m_Tag = tag;
}

int32_t CmdBufferImpl::GetTag() const
{
  return m_Tag;
}

} // namespace kxdadivor
