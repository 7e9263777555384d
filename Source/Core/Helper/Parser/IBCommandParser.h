#pragma once

// Turns the byte stream of a data stream (possibly compressed, arriving in pieces of any size)
// back into binary commands, each handed out as soon as its last byte has arrived.

#include "Core/Helper/StreamData/StreamCompression.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>

namespace kxhelper
{

class BCommand;

class IBCommandParser
{
public:
  virtual ~IBCommandParser();

  // Adds received bytes: the main stream and, for double-layered streams, the attached stream.
  virtual void Feed(const unsigned char* mainBytes, size_t mainLength, const unsigned char* attachedBytes,
                    size_t attachedLength) = 0;
  // The next complete command, or empty (not complete yet, or the stream failed).
  virtual boost::shared_ptr<BCommand> GetNextCommand() = 0;
  // Drops partial state and restarts decompression (the sender started a new compressed stream).
  virtual void Reset() = 0;
  // Stream flags for the next completed command.
  virtual void AddFlags(uint16_t flags) = 0;
  // Drops partial state and buffered bytes, keeps the decompressor.
  virtual void Clear() = 0;
  // No partial command and no buffered bytes.
  virtual bool IsIdle() const = 0;
  virtual StreamCompression GetCompression() const = 0;
  // True once the stream can yield nothing more that is sound: a command above the size cap, too
  // many bytes buffered (both end with Reset or Clear), or undecodable compressed bytes (ends only
  // with Reset, which restarts the decompressor). Input is dropped meanwhile; the receiver should
  // close the stream.
  virtual bool HasFailed() const = 0;
};

} // namespace kxhelper
