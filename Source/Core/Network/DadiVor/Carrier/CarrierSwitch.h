#pragma once

// The carrier switch message: the data of CMD_CARRIER_SWITCH, one 12-byte record, little endian:
// u16 size (always 12), u16 reserved, i32 carrier type, i32 switch state.

#include "Core/Helper/Carrier/CarrierType.h"

#include <boost/optional/optional.hpp>

#include <cstdint>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

enum CarrierSwitchState : int32_t
{
  Request = 1,
  Finished = 2,
  Failed = 3,
};

struct tCarrierSwitch
{
  static constexpr uint16_t Size = 12;

  uint16_t size = Size;
  uint16_t reserved = 0;
  kxhelper::CarrierType carrier = kxhelper::CarrierType::None;
  int32_t state = 0;
};

// The CMD_CARRIER_SWITCH command that carries the record.
kxhelper::CCommand MakeCarrierSwitchCommand(kxhelper::CarrierType carrier, int32_t state);
// The record at the start of the data; nothing when fewer than 12 bytes. Size and reserved are
// read but not interpreted.
boost::optional<tCarrierSwitch> ReadCarrierSwitch(const uint8_t* data, uint64_t length);

} // namespace kxdadivor
