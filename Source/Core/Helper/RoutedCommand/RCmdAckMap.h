#pragma once

// The process-wide registry of routed commands that wait for an acknowledgement, keyed by
// (CommandID, TargetID). Each registered handler is called exactly once: with the answer of the
// receiver or a router, with "Timeout" when its timer runs out, with "No Keepalive" when the
// command could not be sent, or with "Cancel" when the registry is cleared. Handlers are always
// called outside the registry's lock, so a handler may register or remove entries itself.
//
// Time-outs run on the process-wide I/O service. Results that arrive by the network are posted
// to that service by the receive path, never handled on it directly.
//
// The same registry hands out the ids of routed-command chunks.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/RoutedCommand/AckResult.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace boost
{
namespace system
{
class error_code;
}
} // namespace boost

namespace kxhelper
{

class RCmdAckMap
{
public:
  using AckHandler = std::function<void(kxrcmd::AckResult result, uint32_t SenderID, const ByteArrayTuple& payload)>;

  // One waiting handler with its timer; defined in the source file.
  class AckMapEntry;

  RCmdAckMap() = delete;

  // Registers the handler and arms its time-out. While the registry is disabled the handler is
  // called at once with "Cancel" instead. A key already present keeps its first handler; the new
  // one is dropped uncalled (and logged). Throws kxstd::CException, registering nothing, once the
  // process-wide I/O service has been shut down.
  static void AddAckHandler(uint32_t CommandID, uint32_t TargetID, AckHandler handler,
                            std::chrono::milliseconds timeout);
  // Takes the entry out and calls its handler with the result; an unknown key is only logged.
  static void RemoveAckHandler(uint32_t CommandID, uint32_t TargetID, uint32_t SenderID, kxrcmd::AckResult result,
                               const ByteArrayTuple& payload);
  // Sets the disabled flag and calls every waiting handler with "Cancel", in key order.
  static void CancelAll(bool disable);
  // Completion of a routed-command send: on an error (and a non-zero CommandID) the waiting
  // handler gets "No Keepalive".
  static void RemoveAckHandlerOnSendError(uint32_t CommandID, uint32_t TargetID, uint32_t SenderID,
                                          const boost::system::error_code& error);

  // Takes count consecutive routed-command ids (modulo 2^32) and returns the first. The counter
  // starts at the millisecond tick count of the process start (1 when that is 0).
  static uint32_t ReserveCommandIDs(uint32_t count);
};

} // namespace kxhelper
