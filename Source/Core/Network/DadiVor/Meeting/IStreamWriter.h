#pragma once

// The cache of a cached stream, written side. The byte count may be read from another thread
// than the one that appends.

#include <cstdint>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class IStreamWriter
{
public:
  virtual ~IStreamWriter();

  // Appends the command in its framed form (short stream header and payload).
  virtual void Append(const kxhelper::CCommand& command) = 0;
  virtual uint64_t GetBytesWritten() const = 0;
};

} // namespace kxdadivor
