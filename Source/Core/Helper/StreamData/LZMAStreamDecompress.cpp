#include "Core/Helper/StreamData/LZMAStreamDecompress.h"

#include "Core/Helper/Logging/LogFormat.h"

namespace kxhelper
{

LZMAStreamDecompress::LZMAStreamDecompress()
{
  const lzma_ret result = lzma_stream_decoder(&m_Stream, kMemoryLimit, LZMA_TELL_UNSUPPORTED_CHECK);
  if (result != LZMA_OK)
    LogF(300, L"LZMAStreamDecompress lzma_stream_decoder(): %1%", static_cast<int>(result));
}

bool LZMAStreamDecompress::ProcessData(bool /*flush*/)
{
  const lzma_ret result = lzma_code(&m_Stream, LZMA_RUN);
  if (Succeeded(result))
    return true;
  // A flush with nothing new is not an error of the stream; everything else is.
  LogF(result == LZMA_BUF_ERROR ? 70 : 300, L"LZMAStreamDecompress::ProcessData(): error %1%",
       static_cast<int>(result));
  return false;
}

} // namespace kxhelper
