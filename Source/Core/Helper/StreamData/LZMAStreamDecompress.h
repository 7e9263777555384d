#pragma once

// Private to the stream data unit. An xz stream decoder with a memory limit: the dictionary size
// comes from the peer's stream header, so without a limit a peer could make it allocate 1.5 GiB.

#include "Core/Helper/StreamData/LzmaStreamBase.h"

namespace kxhelper
{

class LZMAStreamDecompress : public LzmaStreamBase
{
public:
  // Enough for any xz preset (-9 needs 65 MiB); our own streams use an 8 MiB dictionary.
  static constexpr uint64_t kMemoryLimit = 128ull * 1024 * 1024;

  LZMAStreamDecompress();

  bool ProcessData(bool flush) override;
};

} // namespace kxhelper
