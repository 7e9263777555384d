// Data-stream packets arrive from peers and routers. Builds the packet view over the input as a
// framed command of each stream type and as a raw V1 packet, checks every field it exposes lies
// inside the buffer, and extracts the attached data through the attached-data parser.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/DataStream/CCmdDataStream.h"
#include "Core/Helper/DataStream/CCmdDataStreamException.h"
#include "Core/Helper/Parser/BCommandParser.h"
#include "Core/Helper/Parser/StreamAttachedDataParser.h"

#include <cstdint>
#include <cstdlib>

namespace DataStreamPacketFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

void CheckView(const kxhelper::CCmdDataStream& packet)
{
  Check(packet.GetHeaderLength() >= packet.GetFixedHeaderSize());
  Check(packet.GetHeaderOffset() + packet.GetStreamDataOffset() <= packet.GetSize());
  Check(packet.GetBucketIndex().has_value() == (packet.GetType() == 116 || packet.GetType() == 119));
  if (packet.GetType() == 107 || packet.GetType() == 116)
    Check(packet.GetAttachedDataSize() == 0);
}

} // namespace DataStreamPacketFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace DataStreamPacketFuzzerDetail;
  for (uint16_t type : {107, 116, 118, 119, 57})
  {
    const kxhelper::CCommand command(type, data, size);
    try
    {
      CheckView(kxhelper::CCmdDataStream(command));
      Check(type != 57);
    }
    catch (const kxhelper::CCmdDataStreamException&)
    {
    }
    kxhelper::BCommandParser parser(1, 1 << 16, 1 << 18);
    if (const boost::shared_ptr<kxhelper::BCommand> extracted =
            StreamAttachedDataParser::ExtractFromCCommand(parser, command))
      Check(extracted->GetSerializedSize() <= (1 << 16));
  }
  try
  {
    CheckView(kxhelper::CCmdDataStream(data, size));
  }
  catch (const kxhelper::CCmdDataStreamException&)
  {
  }
  return 0;
}
