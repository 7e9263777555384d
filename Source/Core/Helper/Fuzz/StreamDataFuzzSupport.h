#pragma once

// Shared by the stream data harnesses: feeds peer bytes to a decompressor the way the command
// parsers do (pieces of any size, each pushed with flush), reads the output in between, and
// checks the counters; then round-trips the raw input through the matching compressor.

#include "Core/Helper/StreamData/IStreamData.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace StreamDataFuzzSupport
{

inline void Check(bool condition)
{
  if (!condition)
    std::abort();
}

// Small enough to keep runs fast, large enough that every legitimate input fits.
constexpr uint64_t kFuzzOutputLimit = 8u * 1024 * 1024;

// The first input byte steers piece sizes, reads and a reset; the rest is the peer's stream.
inline void FeedDecoder(kxhelper::IStreamData& decoder, const uint8_t* data, size_t size)
{
  if (size == 0)
    return;
  const uint8_t control = data[0];
  ++data;
  --size;
  decoder.SetOutputLimit(kFuzzOutputLimit);
  const size_t step = 1 + (static_cast<size_t>(control & 0x1F) * 131) % 4096;
  std::vector<uint8_t> out(96 * 1024);
  uint64_t pushed = 0;
  for (size_t offset = 0; offset < size;)
  {
    const size_t piece = std::min(step, size - offset);
    decoder.Push(data + offset, piece, (control & 0x20) == 0 || offset + piece == size);
    pushed += piece;
    offset += piece;
    Check(decoder.GetTotalIn() == pushed);
    // One codec pass may overshoot the limit by the room it was given, never by more.
    Check(decoder.GetSize() <= 2 * kFuzzOutputLimit + out.size());
    const size_t held = decoder.GetSize();
    const size_t n = std::min(held, out.size());
    Check(decoder.Peek(out.data(), n));
    if (control & 0x40)
      Check(n == 0 ? !decoder.Skip(n) : decoder.Skip(n));
    else
      Check(decoder.Read(out.data(), n));
    Check(decoder.GetSize() == held - n);
    Check(decoder.GetTotalOut() == decoder.GetTotalRead() + decoder.GetSize());
  }
  if (control & 0x80)
  {
    decoder.ResetCompression();
    Check(decoder.IsEmpty() && !decoder.HasFailed());
  }
}

// Whatever the compressor makes of the bytes, in pieces with flushes, decodes back to them.
inline void RoundTrip(kxhelper::IStreamData& compressor, kxhelper::IStreamData& decompressor, const uint8_t* data,
                      size_t size)
{
  std::vector<uint8_t> wire;
  std::vector<uint8_t> back;
  size_t offset = 0;
  size_t piece = 1;
  while (offset < size)
  {
    const size_t n = std::min(piece, size - offset);
    compressor.Push(data + offset, n, (piece & 1) != 0);
    offset += n;
    piece = piece * 3 + 1;
  }
  compressor.Flush();
  wire.resize(compressor.GetSize());
  Check(compressor.Read(wire.data(), wire.size()));
  decompressor.Push(wire.data(), wire.size(), true);
  back.resize(decompressor.GetSize());
  Check(decompressor.Read(back.data(), back.size()));
  Check(!decompressor.HasFailed());
  Check(back.size() == size && (size == 0 || std::memcmp(back.data(), data, size) == 0));
}

} // namespace StreamDataFuzzSupport
