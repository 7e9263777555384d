#pragma once

// Where the framed-command writers put their bytes: a stream buffer, a send buffer, a vector.

#include <cstddef>

namespace kxhelper
{

class IByteSink
{
public:
  virtual ~IByteSink();

  // Appends the bytes at the end.
  virtual void Append(const unsigned char* bytes, size_t count) = 0;
  // Makes room for count more bytes, so a framed command is written without regrowing. Sinks
  // that cannot reserve ignore it.
  virtual void Reserve(size_t count) {}
};

} // namespace kxhelper
