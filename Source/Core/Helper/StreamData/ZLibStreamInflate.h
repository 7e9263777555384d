#pragma once

// Private to the stream data unit. An inflate stream expecting a zlib header and a 15-bit window.

#include "Core/Helper/StreamData/ZLibStreamBase.h"

namespace kxhelper
{

class ZLibStreamInflate : public ZLibStreamBase
{
public:
  ZLibStreamInflate();
  ~ZLibStreamInflate() override;

  bool ProcessData(bool flush) override;
};

} // namespace kxhelper
