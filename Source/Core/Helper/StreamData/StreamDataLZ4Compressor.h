#pragma once

// LZ4 in the program's block framing: u16 little-endian compressed length, then one LZ4 block.
// Blocks are compressed with the dictionary of the previous 64 KiB and lie back to back in a
// 128 KiB ring that the decompressor wraps at the same points.

#include "Core/Helper/StreamData/StreamDataBase.h"

#include <memory>

namespace kxhelper
{

class StreamDataLZ4CompressorImpl;

class StreamDataLZ4Compressor : public StreamDataBase
{
public:
  static constexpr uint64_t kRingSize = 0x20000;
  // Below 64 KiB so that even the worst-case compressed size fits the 16-bit length.
  static constexpr uint64_t kMaxBlockSize = 0xFE00;

  StreamDataLZ4Compressor();
  ~StreamDataLZ4Compressor() override;

  void Push(const void* data, size_t length, bool flush) override;
  void ResetCompression() override;
  StreamCompression GetCompressionType() const override;

private:
  void CompressBlock();

  std::unique_ptr<StreamDataLZ4CompressorImpl> m_Impl;
  std::unique_ptr<unsigned char[]> m_Ring;
  uint64_t m_BlockStart = 0;
  uint64_t m_Fill = 0;
};

} // namespace kxhelper
