#pragma once

// Private to the stream data unit. A deflate stream with a zlib header that is never finished:
// its output is cut at sync-flush points only.

#include "Core/Helper/StreamData/ZLibStreamBase.h"

namespace kxhelper
{

class ZLibStreamDeflate : public ZLibStreamBase
{
public:
  ZLibStreamDeflate(int level, int strategy);
  ~ZLibStreamDeflate() override;

  bool ProcessData(bool flush) override;
};

} // namespace kxhelper
