#pragma once

// Cuts framed commands (V1 or V2 stream header, then the payload) out of received bytes.
// The caller keeps the received bytes, calls Read with what it holds, drops the bytes Read
// consumed and calls again once more have arrived. A group of fields is consumed only when all
// of it is there; otherwise Read answers "Not enough data" (DadiVor 12) and keeps its state.
// Every other error (DadiVor 7 to 11) means the stream is broken: the carrier closes it, and the
// reader repeats the error until Reset.
//
// Memory is bounded by the header rules: at most 16384 header bytes and 32768 payload bytes per
// command, checked before anything is waited for.

#include "Core/Helper/CCommand/StreamHeader.h"

#include <boost/system/error_code.hpp>

#include <cstddef>
#include <cstdint>

namespace kxhelper
{

class CCommand;

class FramedCommandReader
{
public:
  enum class State : uint32_t
  {
    Start = 0,
    V1Header = 1,
    V2Header = 2,
    Extension = 3,
    Payload = 4,
  };

  // Reads from bytes[0, size). `consumed` receives the number of bytes used from the front, also
  // when the result is an error. Success: `command` holds type and (descrambled) payload, set
  // through SetData, and `header` the fields read (a V1 header gives magic 0x2417, type and
  // length, the rest 0); the reader is back at the start.
  boost::system::error_code Read(const unsigned char* bytes, size_t size, size_t& consumed, CCommand& command,
                                 StreamHeader& header);

  // Back to the start state; forgets a broken stream.
  void Reset();
  State GetState() const { return m_State; }
  bool HasFailed() const { return static_cast<bool>(m_Failure); }
  // The fields read so far of the command in progress (for diagnostics); after a complete
  // command, until the next magic, still that command's.
  const StreamHeader& GetHeader() const { return m_Header; }

private:
  boost::system::error_code Fail(int code);

  State m_State = State::Start;
  StreamHeader m_Header;
  boost::system::error_code m_Failure;
};

} // namespace kxhelper
