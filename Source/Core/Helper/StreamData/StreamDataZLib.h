#pragma once

#include "Core/Helper/StreamData/StreamDataZStreamAPI.h"

namespace kxhelper
{

// The zlib transform: direction 0 deflates at the type's level, 1 inflates.
class StreamDataZLib : public StreamDataZStreamAPI
{
public:
  StreamDataZLib(int32_t direction, StreamCompression type);
  ~StreamDataZLib() override;

  void CreateStream() override;
};

} // namespace kxhelper
