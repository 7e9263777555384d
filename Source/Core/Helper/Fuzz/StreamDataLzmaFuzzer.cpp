// Peer bytes of LZMA-compressed data streams (types 11 and 12, xz streams) go through the
// decoding stream data.
#include "Core/Helper/Fuzz/StreamDataFuzzSupport.h"
#include "Core/Helper/StreamData/StreamDataLZMA.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  kxhelper::StreamDataLZMA decoder(1, kxhelper::StreamCompressionType::LzmaGood);
  StreamDataFuzzSupport::FeedDecoder(decoder, data, size);

  if (size <= 16 * 1024)
  {
    // The 8 MiB dictionary of LzmaGood makes each encoder costly: test it on one input in eight.
    const kxhelper::StreamCompression type = size != 0 && (data[0] & 7) == 7 ? 11 : 12;
    kxhelper::StreamDataLZMA compressor(0, type);
    kxhelper::StreamDataLZMA decompressor(1, type);
    StreamDataFuzzSupport::RoundTrip(compressor, decompressor, data, size);
  }
  return 0;
}
