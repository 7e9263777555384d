#pragma once

// Cuts framed commands (a V1 or V2 stream header, then the payload) out of the bytes a
// connection receives. The owner appends each received chunk and then parses until the answer
// is "Not enough data" (DadiVor 12); every other error (7 to 11) means the link is broken.
//
// The framing rules, limits and checks are the helper library's framed-command reader; this
// class adds the receive buffer around it, the state numbers and the diagnostic dump. Limits: at
// most 32768 payload bytes and a V2 data offset of at most 16384 per command, checked before
// anything is waited for, so one command never holds more than about 48 KiB.
//
// After an error the bytes of the failing header part stay consumed and the state stays where it
// failed (Dump shows both); the reader then answers that error again until Reset. No lock: the
// owner uses it on one strand.

#include "Core/Helper/CCommand/FramedCommandReader.h"
#include "Core/Network/DadiVor/CommandStream/CCommandHeader.h"

#include <boost/system/error_code.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class CCommandParser
{
public:
  // The states, numbered as the dump prints them.
  enum State : int32_t
  {
    ExpectMagic = 1,
    ExpectHeaderV1 = 2,
    ExpectHeaderV2 = 3,
    SkipToData = 4,
    ExpectPayload = 5,
  };

  CCommandParser();

  // Appends received bytes; the buffer grows as needed and reuses the space of consumed bytes.
  void Append(const void* data, size_t length);
  // Success: the command holds the type and a copy of the payload (descrambled for scrambled
  // types; set through SetData) and the header the fields read. Failure: a DadiVor code, and
  // the command and the header are left as they were. At most one command per call.
  boost::system::error_code Parse(kxhelper::CCommand& command, CCommandHeader& header);
  // Drops the available bytes and any half-read command; back to ExpectMagic.
  void Reset();
  // "State: s MC: m1 m2 CT: t L: l CN: c AN: a F: f O: o", a line feed and the hex dump of the
  // next `limit` available bytes (all of them when the limit is 0 or not below their number).
  // Consumes nothing.
  std::wstring Dump(size_t limit) const;

  State GetState() const;
  // The header fields of the command in progress; all zero between commands except the magic
  // after a wrong one.
  CCommandHeader GetHeaderInProgress() const;
  size_t GetAvailable() const { return m_Buffer.size() - m_ReadPosition; }

private:
  std::vector<unsigned char> m_Buffer;
  size_t m_ReadPosition = 0;
  kxhelper::FramedCommandReader m_Reader;
  // The two bytes that were no magic, for the dump.
  uint8_t m_WrongMagic[2] = {0, 0};
};

} // namespace kxdadivor
