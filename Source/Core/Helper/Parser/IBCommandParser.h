#pragma once

// Turns the byte stream of a data stream (possibly compressed, arriving in pieces of any size)
// back into binary commands, each handed out as soon as its last byte has arrived.

#include "Core/Helper/StreamData/StreamCompression.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace kxhelper
{

class BCommand;

class IBCommandParser
{
public:
  // The reason a parser failed: "command too long", "too many unread bytes" (the parser's own
  // cap, or what all parsers of the process may hold together), or "stream data failed" (the
  // decompressor stopped; it logs why).
  using FailureHandler = std::function<void(const std::wstring& reason)>;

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
  // Tells the owner, once, that the parser turned failed (HasFailed went from false to true),
  // so that it closes the stream instead of waiting for commands that never come. Called on the
  // thread whose Feed or GetNextCommand met the failure, with no parser lock held, so it may call
  // the parser. Once Reset or Clear has ended the failure, the next failure is told again.
  virtual void SetFailureHandler(FailureHandler handler) = 0;
};

} // namespace kxhelper
