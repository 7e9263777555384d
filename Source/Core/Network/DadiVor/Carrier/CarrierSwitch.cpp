#include "Core/Network/DadiVor/Carrier/CarrierSwitch.h"

#include "Core/Helper/ByteArray/ByteReader.h"
#include "Core/Helper/ByteArray/ByteWriter.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"

#include <vector>

namespace kxdadivor
{

kxhelper::CCommand MakeCarrierSwitchCommand(kxhelper::CarrierType carrier, int32_t state)
{
  std::vector<unsigned char> bytes;
  bytes.reserve(tCarrierSwitch::Size);
  kxhelper::ByteWriter writer(bytes);
  writer.Write<uint16_t>(tCarrierSwitch::Size);
  writer.Write<uint16_t>(0);
  writer.Write<int32_t>(static_cast<int32_t>(carrier));
  writer.Write<int32_t>(state);
  return kxhelper::CCommand(kxhelper::CMD_CARRIER_SWITCH, bytes.data(), bytes.size());
}

boost::optional<tCarrierSwitch> ReadCarrierSwitch(const uint8_t* data, uint64_t length)
{
  if (!data || length < tCarrierSwitch::Size)
    return boost::none;
  kxhelper::ByteReader reader(data, length);
  tCarrierSwitch record;
  int32_t carrier = 0;
  reader.Read(record.size);
  reader.Read(record.reserved);
  reader.Read(carrier);
  reader.Read(record.state);
  record.carrier = static_cast<kxhelper::CarrierType>(carrier);
  return record;
}

} // namespace kxdadivor
