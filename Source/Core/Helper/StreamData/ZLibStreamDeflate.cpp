#include "Core/Helper/StreamData/ZLibStreamDeflate.h"

#include "Core/Helper/Logging/LogFormat.h"

namespace kxhelper
{

ZLibStreamDeflate::ZLibStreamDeflate(int level, int strategy)
{
  const int result = deflateInit2(&m_Stream, level, Z_DEFLATED, 15, 8, strategy);
  if (result != Z_OK)
    LogF(300, L"ZLibStreamDeflate deflateInit(): %1%", result);
}

ZLibStreamDeflate::~ZLibStreamDeflate()
{
  deflateEnd(&m_Stream);
}

bool ZLibStreamDeflate::ProcessData(bool flush)
{
  RefillInput();
  return CheckResult(deflate(&m_Stream, flush ? Z_SYNC_FLUSH : Z_NO_FLUSH));
}

} // namespace kxhelper
