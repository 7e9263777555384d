#include "Core/Helper/StreamData/ZLibStreamInflate.h"

#include "Core/Helper/Logging/LogFormat.h"

namespace kxhelper
{

ZLibStreamInflate::ZLibStreamInflate()
{
  const int result = inflateInit(&m_Stream);
  if (result != Z_OK)
    LogF(300, L"ZLibStreamInflate inflateInit(): %1%", result);
}

ZLibStreamInflate::~ZLibStreamInflate()
{
  inflateEnd(&m_Stream);
}

bool ZLibStreamInflate::ProcessData(bool /*flush*/)
{
  RefillInput();
  return CheckResult(inflate(&m_Stream, Z_SYNC_FLUSH));
}

} // namespace kxhelper
