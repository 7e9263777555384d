// Peer bytes of zlib-compressed data streams (types 2 to 8) go through the inflating stream data.
#include "Core/Helper/Fuzz/StreamDataFuzzSupport.h"
#include "Core/Helper/StreamData/StreamDataZLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  kxhelper::StreamDataZLib decoder(1, kxhelper::StreamCompressionType::ZLibLevel6);
  StreamDataFuzzSupport::FeedDecoder(decoder, data, size);

  if (size <= 64 * 1024)
  {
    const kxhelper::StreamCompression type = 2 + (size != 0 ? data[0] % 7 : 0);
    kxhelper::StreamDataZLib compressor(0, type);
    kxhelper::StreamDataZLib decompressor(1, type);
    StreamDataFuzzSupport::RoundTrip(compressor, decompressor, data, size);
  }
  return 0;
}
