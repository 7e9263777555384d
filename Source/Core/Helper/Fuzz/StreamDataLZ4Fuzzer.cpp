// Peer bytes of LZ4 data streams (type 10: u16 length records of LZ4 blocks) go through the
// LZ4 decompressor.
#include "Core/Helper/Fuzz/StreamDataFuzzSupport.h"
#include "Core/Helper/StreamData/StreamDataLZ4Compressor.h"
#include "Core/Helper/StreamData/StreamDataLZ4Decompressor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  kxhelper::StreamDataLZ4Decompressor decoder;
  StreamDataFuzzSupport::FeedDecoder(decoder, data, size);

  kxhelper::StreamDataLZ4Compressor compressor;
  kxhelper::StreamDataLZ4Decompressor decompressor;
  StreamDataFuzzSupport::RoundTrip(compressor, decompressor, data, size);
  return 0;
}
