#include "Core/Helper/StreamData/StreamDataLZMA.h"

#include "Core/Helper/StreamData/LZMAStreamCompress.h"
#include "Core/Helper/StreamData/LZMAStreamDecompress.h"

namespace kxhelper
{

StreamDataLZMA::StreamDataLZMA(int32_t direction, StreamCompression type)
  : StreamDataZStreamAPI(direction, type)
{
  StreamDataLZMA::CreateStream();
}

StreamDataLZMA::~StreamDataLZMA() = default;

void StreamDataLZMA::CreateStream()
{
  m_Codec.reset();
  if (m_Direction == 1)
    m_Codec.reset(new LZMAStreamDecompress());
  else if (m_Direction == 0)
    m_Codec.reset(new LZMAStreamCompress(m_Type));
}

} // namespace kxhelper
