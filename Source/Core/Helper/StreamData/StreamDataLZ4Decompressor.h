#pragma once

// Reads the LZ4 block framing of StreamDataLZ4Compressor: u16 little-endian length L, then L bytes
// of one block, decoded into a 128 KiB ring wrapped at the same points as the compressor's.
// Records may arrive cut at any byte; the unfinished tail waits in a pending vector.

#include "Core/Helper/StreamData/StreamDataBase.h"

#include <memory>
#include <vector>

union LZ4_streamDecode_u;

namespace kxhelper
{

class StreamDataLZ4Decompressor : public StreamDataBase
{
public:
  static constexpr uint64_t kRingSize = 0x20000;
  // No block decodes to more than LZ4's 64 KiB window (ours hold at most 65,024 bytes): a record
  // that would is corrupt, and letting it overwrite the history it reads from is undefined.
  static constexpr uint64_t kMaxDecodedBlock = 0x10000;

  StreamDataLZ4Decompressor();
  ~StreamDataLZ4Decompressor() override;

  void Push(const void* data, size_t length, bool flush) override;
  void ResetCompression() override;

private:
  struct DecodeStateDeleter
  {
    void operator()(LZ4_streamDecode_u* state) const;
  };

  // Decodes one record at the front of the bytes. Answers the bytes consumed: 0 when the record is
  // incomplete or the stream failed.
  size_t DecompressLZ4(const unsigned char* data, size_t length);

  std::unique_ptr<LZ4_streamDecode_u, DecodeStateDeleter> m_State;
  std::unique_ptr<unsigned char[]> m_Ring;
  uint64_t m_RingPosition = 0;
  std::vector<unsigned char> m_Pending;
};

} // namespace kxhelper
