#pragma once

// The result of a routed command's acknowledgement. A wire value: parameter 3 of the
// acknowledgement command, a u32. Unknown values travel as they are and read as "Unknown error".

#include <cstdint>

namespace kxrcmd
{

enum AckResult : uint32_t
{
  AckSuccess = 1,
  AckTimeout = 2,
  AckNoRoute = 3,
  AckCancel = 4,
  AckUnknownError = 5,
  // The default of a received command's acknowledgement: nobody set a result.
  AckNotHandled = 6,
  AckDeliveredUnpacked = 7,
  // The routed command could not even be sent.
  AckNoKeepalive = 8,
};

} // namespace kxrcmd
