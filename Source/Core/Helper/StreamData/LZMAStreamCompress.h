#pragma once

// Private to the stream data unit. An xz stream encoder (LZMA2, no integrity check) that is never
// finished: its output is cut at sync-flush points only.

#include "Core/Helper/StreamData/LzmaStreamBase.h"
#include "Core/Helper/StreamData/StreamCompression.h"

namespace kxhelper
{

class LZMAStreamCompress : public LzmaStreamBase
{
public:
  explicit LZMAStreamCompress(StreamCompression type);

  bool ProcessData(bool flush) override;
};

} // namespace kxhelper
