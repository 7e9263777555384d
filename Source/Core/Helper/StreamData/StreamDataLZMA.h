#pragma once

#include "Core/Helper/StreamData/StreamDataZStreamAPI.h"

namespace kxhelper
{

// The LZMA transform (xz streams): direction 0 encodes with the type's LZMA2 options, 1 decodes.
class StreamDataLZMA : public StreamDataZStreamAPI
{
public:
  StreamDataLZMA(int32_t direction, StreamCompression type);
  ~StreamDataLZMA() override;

  void CreateStream() override;
};

} // namespace kxhelper
