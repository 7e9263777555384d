#pragma once

// The parser of one data stream: the binary-command byte form, one command after the other,
// decompressed by the stream-data transform of its compression kind.
//
// A peer cannot make it hold without limit: a command whose byte form would exceed the command
// cap, or more unread bytes than the buffer cap, fails the stream (HasFailed) and drops what was
// buffered. Both caps lie far above anything a legitimate sender produces (its send queue holds
// at most 24 MiB).

#include "Core/Helper/Parser/IBCommandParser.h"

#include <boost/noncopyable.hpp>

#include <atomic>
#include <mutex>

namespace kxhelper
{

class IStreamData;

class BCommandParser : public IBCommandParser, private boost::noncopyable
{
public:
  static constexpr uint64_t DefaultMaxCommandSize = 64ull * 1024 * 1024;
  static constexpr uint64_t DefaultMaxBufferedSize = 256ull * 1024 * 1024;

  // Only kinds the stream-data factory knows; a parser of another kind yields nothing.
  explicit BCommandParser(StreamCompression compression, uint64_t maxCommandSize = DefaultMaxCommandSize,
                          uint64_t maxBufferedSize = DefaultMaxBufferedSize);
  ~BCommandParser() override;

  void Feed(const unsigned char* mainBytes, size_t mainLength, const unsigned char* attachedBytes,
            size_t attachedLength) override;
  boost::shared_ptr<BCommand> GetNextCommand() override;
  void Reset() override;
  void AddFlags(uint16_t flags) override;
  void Clear() override;
  bool IsIdle() const override;
  StreamCompression GetCompression() const override;
  bool HasFailed() const override;

private:
  enum State : uint32_t
  {
    ExpectCommandHeader = 0,
    ExpectParamHeader = 1,
    ExpectParamBytes = 2,
  };

  // Stamps the flags on the finished command and makes ready for the next; lock held.
  boost::shared_ptr<BCommand> FinishCommand();
  void ResetPartialState();
  void FailStream(const wchar_t* reason, uint64_t bytes);

  boost::shared_ptr<IStreamData> m_Store;
  boost::shared_ptr<BCommand> m_Current;
  uint8_t m_Remaining = 0;
  uint32_t m_State = ExpectCommandHeader;
  uint8_t m_ParamId = 0;
  uint32_t m_ParamLength = 0;
  std::atomic<uint16_t> m_AddFlags{0};
  uint8_t m_PendingFirst = 1;
  mutable std::mutex m_Lock;

  // Byte form of the command under construction so far.
  uint64_t m_CommandSize = 0;
  const uint64_t m_MaxCommandSize;
  const uint64_t m_MaxBufferedSize;
  std::atomic<bool> m_Failed{false};
};

} // namespace kxhelper
