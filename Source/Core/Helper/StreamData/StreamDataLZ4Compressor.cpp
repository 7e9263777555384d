#include "Core/Helper/StreamData/StreamDataLZ4Compressor.h"

#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/StreamData/StreamDataLZ4CompressorImpl.h"

#include <lz4.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace kxhelper
{

StreamDataLZ4Compressor::StreamDataLZ4Compressor()
  : m_Impl(new StreamDataLZ4CompressorImpl())
  , m_Ring(new unsigned char[kRingSize])
{
}

StreamDataLZ4Compressor::~StreamDataLZ4Compressor() = default;

void StreamDataLZ4Compressor::Push(const void* data, size_t length, bool flush)
{
  std::lock_guard<std::mutex> lock(m_Lock);
  const unsigned char* input = static_cast<const unsigned char*>(data);
  if (input == nullptr)
    length = 0;
  uint64_t remaining = length;
  while (remaining != 0)
  {
    const uint64_t chunk = std::min({remaining, kRingSize - m_Fill, kMaxBlockSize - (m_Fill - m_BlockStart)});
    std::memcpy(m_Ring.get() + m_Fill, input, chunk);
    input += chunk;
    remaining -= chunk;
    m_Fill += chunk;
    if (m_Fill == kRingSize || m_Fill - m_BlockStart == kMaxBlockSize)
      CompressBlock();
  }
  if (flush)
    CompressBlock();
  AddTotalIn(length);
}

void StreamDataLZ4Compressor::CompressBlock()
{
  if (m_Fill == m_BlockStart)
    return;
  const int size = static_cast<int>(m_Fill - m_BlockStart);
  MakeRoom(static_cast<uint64_t>(LZ4_compressBound(size)) + 2);
  unsigned char* const gap = WritePosition();
  const int capacity = static_cast<int>(std::min<uint64_t>(FreeSpace() - 2, INT_MAX));
  const int result =
      LZ4_compress_fast_continue(m_Impl->Get(), reinterpret_cast<const char*>(m_Ring.get() + m_BlockStart),
                                 reinterpret_cast<char*>(gap + 2), size, capacity, 1);
  if (result > 0)
  {
    LittleEndian::WriteU16(gap, static_cast<uint16_t>(result));
    CommitOutput(static_cast<uint64_t>(result) + 2);
  }
  else
  {
    // Cannot happen with the worst-case bound reserved; the peer would lose this block's history.
    LogF(300, L"StreamDataLZ4CompressorImpl::Push(): error %1%", result);
    MarkFailed();
  }
  if (m_Fill == kRingSize)
    m_Fill = 0;
  m_BlockStart = m_Fill;
}

void StreamDataLZ4Compressor::ResetCompression()
{
  std::lock_guard<std::mutex> lock(m_Lock);
  ResetBufferLocked();
  m_Impl.reset(new StreamDataLZ4CompressorImpl());
  m_BlockStart = 0;
  m_Fill = 0;
}

StreamCompression StreamDataLZ4Compressor::GetCompressionType() const
{
  return StreamCompressionType::LZ4;
}

} // namespace kxhelper
