#include "Core/Helper/StreamData/StreamDataBase.h"

#include "Core/Helper/Logging/LogFormat.h"

#include <cstring>
#include <limits>
#include <new>

namespace kxhelper
{

StreamDataBase::StreamDataBase()
  : m_Buffer(new unsigned char[kInitialCapacity])
  , m_Capacity(kInitialCapacity)
{
}

StreamDataBase::~StreamDataBase() = default;

void StreamDataBase::MakeRoom(uint64_t n)
{
  const uint64_t need = m_Held + n;
  if (need < m_Held)
    throw std::bad_alloc();
  if (m_ReadOffset + need <= m_Capacity)
    return;
  if (need <= m_Capacity)
  {
    std::memmove(m_Buffer.get(), m_Buffer.get() + m_ReadOffset, m_Held);
    m_ReadOffset = 0;
    return;
  }
  if (need > std::numeric_limits<uint64_t>::max() / 3)
    throw std::bad_alloc();
  const uint64_t capacity = need * 3 / 2;
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[capacity]);
  if (m_Held != 0)
    std::memcpy(buffer.get(), m_Buffer.get() + m_ReadOffset, m_Held);
  m_Buffer = std::move(buffer);
  m_Capacity = capacity;
  m_ReadOffset = 0;
}

unsigned char* StreamDataBase::WritePosition()
{
  return m_Buffer.get() + m_ReadOffset + m_Held;
}

uint64_t StreamDataBase::FreeSpace() const
{
  return m_Capacity - m_ReadOffset - m_Held;
}

void StreamDataBase::CommitOutput(uint64_t n)
{
  m_Held += n;
  m_TotalOut += n;
}

void StreamDataBase::AddTotalIn(uint64_t n)
{
  m_TotalIn += n;
}

void StreamDataBase::Push(const void* data, size_t length, bool /*flush*/)
{
  if (data == nullptr || length == 0)
    return;
  std::lock_guard<std::mutex> lock(m_Lock);
  MakeRoom(length);
  AddTotalIn(length);
  std::memcpy(WritePosition(), data, length);
  CommitOutput(length);
}

void StreamDataBase::Flush()
{
  Push(nullptr, 0, true);
}

bool StreamDataBase::Read(void* output, size_t length)
{
  std::lock_guard<std::mutex> lock(m_Lock);
  if (length > m_Held)
    return false;
  if (length == 0)
    return true;
  std::memcpy(output, m_Buffer.get() + m_ReadOffset, length);
  m_Held -= length;
  m_ReadOffset += length;
  m_TotalRead += length;
  return true;
}

bool StreamDataBase::Skip(size_t length)
{
  std::lock_guard<std::mutex> lock(m_Lock);
  if (length == 0 || length > m_Held)
    return false;
  m_Held -= length;
  m_ReadOffset += length;
  m_TotalRead += length;
  return true;
}

bool StreamDataBase::Peek(void* output, size_t length)
{
  std::lock_guard<std::mutex> lock(m_Lock);
  if (length > m_Held)
    return false;
  if (length != 0)
    std::memcpy(output, m_Buffer.get() + m_ReadOffset, length);
  return true;
}

// The getters and Clear take the lock as well: the counters are read from other threads (the
// adaptive compressor's sample test), and an unlocked Clear racing a Read could underflow held.
size_t StreamDataBase::GetSize() const
{
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Held;
}

bool StreamDataBase::IsEmpty() const
{
  return GetSize() == 0;
}

void StreamDataBase::Clear()
{
  std::lock_guard<std::mutex> lock(m_Lock);
  m_Held = 0;
  m_ReadOffset = 0;
}

uint64_t StreamDataBase::GetTotalIn() const
{
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_TotalIn;
}

uint64_t StreamDataBase::GetTotalOut() const
{
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_TotalOut;
}

uint64_t StreamDataBase::GetTotalRead() const
{
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_TotalRead;
}

void StreamDataBase::ResetBufferLocked()
{
  if (m_Held != 0)
    LogF(200, L"StreamDataBase::ResetCompression(): stream was not empty!");
  DropHeldLocked();
}

void StreamDataBase::DropHeldLocked()
{
  m_Held = 0;
  m_ReadOffset = 0;
  m_Failed = false;
}

void StreamDataBase::ResetCompression()
{
  std::lock_guard<std::mutex> lock(m_Lock);
  ResetBufferLocked();
}

bool StreamDataBase::IsCompressionChangePending() const
{
  return false;
}

void StreamDataBase::SetCompressionType(StreamCompression /*type*/)
{
}

StreamCompression StreamDataBase::GetCompressionType() const
{
  return StreamCompressionType::None;
}

bool StreamDataBase::HasFailed() const
{
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Failed;
}

void StreamDataBase::SetOutputLimit(uint64_t bytes)
{
  std::lock_guard<std::mutex> lock(m_Lock);
  m_OutputLimit = bytes;
}

uint64_t StreamDataBase::GetOutputLimit() const
{
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_OutputLimit;
}

} // namespace kxhelper
