#pragma once

// What an acknowledgement carries back to the sender of a routed command: a result and optional
// answer bytes (usually a serialized binary command).

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/RoutedCommand/AckResult.h"

namespace kxhelper
{

struct RCmdAckContent
{
  kxrcmd::AckResult result = kxrcmd::AckNotHandled;
  ByteArrayTuple payload{0, boost::shared_array<unsigned char>()};
};

} // namespace kxhelper
