#include "Core/Helper/StreamData/LZMAStreamCompress.h"

#include "Core/Helper/Logging/LogFormat.h"

namespace kxhelper
{

LZMAStreamCompress::LZMAStreamCompress(StreamCompression type)
{
  const bool good = type == StreamCompressionType::LzmaGood;
  lzma_options_lzma options{};
  options.dict_size = good ? 8388608u : 262144u;
  options.preset_dict = nullptr;
  options.preset_dict_size = 0;
  options.lc = 0;
  options.lp = 0;
  options.pb = 0;
  options.mode = good ? LZMA_MODE_NORMAL : LZMA_MODE_FAST;
  options.nice_len = good ? 32 : 128;
  options.mf = good ? LZMA_MF_HC4 : LZMA_MF_HC3;
  options.depth = good ? 0 : 8;

  lzma_filter filters[2];
  filters[0].id = LZMA_FILTER_LZMA2;
  filters[0].options = &options;
  filters[1].id = LZMA_VLI_UNKNOWN;
  filters[1].options = nullptr;

  const lzma_ret result = lzma_stream_encoder(&m_Stream, filters, LZMA_CHECK_NONE);
  if (result != LZMA_OK)
    LogF(300, L"LZMAStreamCompress lzma_stream_encoder(): %1%", static_cast<int>(result));
}

bool LZMAStreamCompress::ProcessData(bool flush)
{
  const lzma_ret result = lzma_code(&m_Stream, flush ? LZMA_SYNC_FLUSH : LZMA_RUN);
  if (Succeeded(result))
    return true;
  LogF(300, L"LZMAStreamCompress::ProcessData(): error %1%", static_cast<int>(result));
  return false;
}

} // namespace kxhelper
