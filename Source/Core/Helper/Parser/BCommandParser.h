#pragma once

// The parser of one data stream: the binary-command byte form, one command after the other,
// decompressed by the stream-data transform of its compression kind.
//
// A peer cannot make it hold without limit: a command whose byte form would exceed the command
// cap fails the stream (HasFailed, and the failure handler), and so do more held bytes (unread
// bytes plus the parameters of the command under construction) than the parser's budget allows.
// That budget draws on one process-wide budget of all parsers, since a peer can open many
// streams. A failed stream drops what it held. The caps lie far above anything a legitimate
// sender produces (its send queue holds at most 24 MiB).

#include "Core/Helper/ByteArray/ByteBudget.h"
#include "Core/Helper/Parser/IBCommandParser.h"

#include <boost/noncopyable.hpp>

#include <atomic>
#include <memory>
#include <mutex>

namespace kxhelper
{

class IStreamData;

class BCommandParser : public IBCommandParser, private boost::noncopyable
{
public:
  static constexpr uint64_t DefaultMaxCommandSize = 64ull * 1024 * 1024;
  static constexpr uint64_t DefaultMaxBufferedSize = 256ull * 1024 * 1024;
  // All parsers of the process together: two streams at their own cap.
  static constexpr uint64_t DefaultProcessBudget = 512ull * 1024 * 1024;

  // The process-wide budget of every parser. Its limit is a setting (ByteBudget::SetLimit),
  // DefaultProcessBudget unless the program sets another.
  static ByteBudget& GetProcessBudget();

  // Only kinds the stream-data factory knows; a parser of another kind yields nothing. The parser
  // holds at most maxBufferedSize bytes, drawn on the process budget.
  explicit BCommandParser(StreamCompression compression, uint64_t maxCommandSize = DefaultMaxCommandSize,
                          uint64_t maxBufferedSize = DefaultMaxBufferedSize);
  // Draws on the given budget (shared with the other layer of a stream) instead of one of its
  // own; the budget must outlive the parser.
  BCommandParser(StreamCompression compression, uint64_t maxCommandSize, ByteBudget& budget);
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
  void SetFailureHandler(FailureHandler handler) override;

private:
  enum State : uint32_t
  {
    ExpectCommandHeader = 0,
    ExpectParamHeader = 1,
    ExpectParamBytes = 2,
  };

  // What to tell the owner once the lock is released.
  struct FailureNotice
  {
    FailureHandler handler;
    std::wstring reason;
  };

  // Either a budget of its own or a shared one.
  BCommandParser(StreamCompression compression, uint64_t maxCommandSize, std::unique_ptr<ByteBudget> ownBudget,
                 ByteBudget* sharedBudget);

  // Stamps the flags on the finished command and makes ready for the next; lock held.
  boost::shared_ptr<BCommand> FinishCommand();
  boost::shared_ptr<BCommand> ParseNext();
  void ResetPartialState();
  // Lock held: marks the stream failed and drops what it holds.
  void FailStream(const wchar_t* reason, uint64_t bytes);
  // Lock held: the charge follows the bytes held; false when the budget refuses the growth.
  bool ChargeHeld(uint64_t held);
  uint64_t HeldBytes() const;
  // Lock held: fills the notice when the parser turned failed since it last told.
  void NoteFailure(FailureNotice& notice);
  static void Deliver(const FailureNotice& notice);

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
  // Parameter bytes of the command under construction, taken out of the store.
  uint64_t m_PartialBytes = 0;
  const uint64_t m_MaxCommandSize;
  // Whether a feed can grow the held bytes by other than its length.
  const bool m_Decompresses;
  std::atomic<bool> m_Failed{false};
  const wchar_t* m_FailureReason = nullptr;
  bool m_FailureReported = false;
  FailureHandler m_FailureHandler;
  // Declared before the charge, which gives its bytes back to it.
  const std::unique_ptr<ByteBudget> m_OwnBudget;
  ByteBudget::Charge m_Held;
};

} // namespace kxhelper
