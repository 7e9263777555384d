#include "Core/Helper/StreamData/StreamDataZLib.h"

#include "Core/Helper/StreamData/ZLibStreamDeflate.h"
#include "Core/Helper/StreamData/ZLibStreamInflate.h"

namespace kxhelper
{

namespace StreamDataZLibDetail
{

void LevelAndStrategy(StreamCompression type, int& level, int& strategy)
{
  strategy = Z_DEFAULT_STRATEGY;
  switch (type)
  {
  case 0:
  case 3:
    level = 6;
    break;
  case 4:
    level = 3;
    break;
  case 5:
    level = 3;
    strategy = Z_RLE;
    break;
  case 6:
    level = 1;
    break;
  case 7:
    level = 1;
    strategy = Z_RLE;
    break;
  case 8:
    level = 0;
    break;
  default: // 1, 2 and anything above 8
    level = 9;
    break;
  }
}

} // namespace StreamDataZLibDetail

StreamDataZLib::StreamDataZLib(int32_t direction, StreamCompression type)
  : StreamDataZStreamAPI(direction, type)
{
  StreamDataZLib::CreateStream();
}

StreamDataZLib::~StreamDataZLib() = default;

void StreamDataZLib::CreateStream()
{
  m_Codec.reset();
  if (m_Direction == 1)
  {
    m_Codec.reset(new ZLibStreamInflate());
  }
  else if (m_Direction == 0)
  {
    int level = 0;
    int strategy = 0;
    StreamDataZLibDetail::LevelAndStrategy(m_Type, level, strategy);
    m_Codec.reset(new ZLibStreamDeflate(level, strategy));
  }
}

} // namespace kxhelper
