#include "Core/Helper/StreamData/StreamDataLZ4Decompressor.h"

#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <lz4.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

namespace kxhelper
{

namespace StreamDataLZ4DecompressorDetail
{

LZ4_streamDecode_t* NewDecodeState()
{
  LZ4_streamDecode_t* state = LZ4_createStreamDecode();
  if (state == nullptr)
    throw std::bad_alloc();
  LZ4_setStreamDecode(state, nullptr, 0);
  return state;
}

} // namespace StreamDataLZ4DecompressorDetail

void StreamDataLZ4Decompressor::DecodeStateDeleter::operator()(LZ4_streamDecode_u* state) const
{
  LZ4_freeStreamDecode(state);
}

StreamDataLZ4Decompressor::StreamDataLZ4Decompressor()
  : m_State(StreamDataLZ4DecompressorDetail::NewDecodeState())
  , m_Ring(new unsigned char[kRingSize])
{
}

StreamDataLZ4Decompressor::~StreamDataLZ4Decompressor() = default;

void StreamDataLZ4Decompressor::Push(const void* data, size_t length, bool /*flush*/)
{
  std::lock_guard<std::mutex> lock(m_Lock);
  const unsigned char* input = static_cast<const unsigned char*>(data);
  const size_t inputLength = input != nullptr ? length : 0;
  AddTotalIn(inputLength);
  if (Failed())
    return;

  const unsigned char* bytes = input;
  size_t count = inputLength;
  if (!m_Pending.empty())
  {
    m_Pending.insert(m_Pending.end(), input, input + inputLength);
    bytes = m_Pending.data();
    count = m_Pending.size();
  }

  size_t consumed = 0;
  while (consumed < count)
  {
    const size_t used = DecompressLZ4(bytes + consumed, count - consumed);
    if (used == 0)
      break;
    consumed += used;
  }

  if (Failed())
  {
    // Later records depend on the lost one's output: they would decode to garbage.
    m_Pending.clear();
    m_Pending.shrink_to_fit();
  }
  else if (consumed == count)
  {
    m_Pending.clear();
  }
  else if (bytes == m_Pending.data())
  {
    // An incomplete record is at most 65,537 bytes, so the pending vector stays bounded. Bytes
    // arriving one by one only append to it.
    if (consumed != 0)
      m_Pending.erase(m_Pending.begin(), m_Pending.begin() + static_cast<std::ptrdiff_t>(consumed));
  }
  else
  {
    m_Pending.assign(bytes + consumed, bytes + count);
  }
}

size_t StreamDataLZ4Decompressor::DecompressLZ4(const unsigned char* data, size_t length)
{
  if (length < 2)
    return 0;
  const size_t recordLength = LittleEndian::ReadU16(data);
  if (length < recordLength + 2)
    return 0;

  const uint64_t capacity = std::min(kRingSize - m_RingPosition, kMaxDecodedBlock);
  char* const target = reinterpret_cast<char*>(m_Ring.get() + m_RingPosition);
  const int decoded = LZ4_decompress_safe_continue(m_State.get(), reinterpret_cast<const char*>(data + 2), target,
                                                   static_cast<int>(recordLength), static_cast<int>(capacity));
  if (decoded <= 0)
  {
    LogF(300, L"DecompressLZ4 error %1%", decoded);
    MarkFailed();
    return 0;
  }
  if (Held() + static_cast<uint64_t>(decoded) > OutputLimit())
  {
    LogF(300, L"StreamDataLZ4Decompressor::Push(): output limit of %1% bytes exceeded, stream stopped", OutputLimit());
    MarkFailed();
    return 0;
  }
  MakeRoom(static_cast<uint64_t>(decoded));
  std::memcpy(WritePosition(), target, static_cast<size_t>(decoded));
  CommitOutput(static_cast<uint64_t>(decoded));
  m_RingPosition += static_cast<uint64_t>(decoded);
  if (m_RingPosition == kRingSize)
    m_RingPosition = 0;
  return recordLength + 2;
}

void StreamDataLZ4Decompressor::ResetCompression()
{
  std::lock_guard<std::mutex> lock(m_Lock);
  ResetBufferLocked();
  m_State.reset(StreamDataLZ4DecompressorDetail::NewDecodeState());
  m_RingPosition = 0;
  m_Pending.clear();
}

} // namespace kxhelper
