#pragma once

// The parser of a double-layered data stream: the main command stream (of the stream's
// compression kind) and, beside it, an uncompressed attached command stream. An attached command
// rides on the main command completed with it; with flags bit 7 set and no main command, the
// attached command's parameter 253 (1, 2, 3) makes a carrier command of type 86, 87 or 85.
//
// Both layers hold their bytes against one budget, so a peer gets no more room by filling both;
// the stream fails (once, for the failure handler) when either layer fails.

#include "Core/Helper/Parser/IBCommandParser.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace kxhelper
{

class BCommandParser;
class ByteBudget;

class DoubleLayeredDataBCommandParser : public IBCommandParser
{
public:
  static constexpr uint16_t AttachedOnlyFlag = 0x0080;

  explicit DoubleLayeredDataBCommandParser(StreamCompression compression);
  // The command cap of each layer and the budget of both together (see BCommandParser).
  DoubleLayeredDataBCommandParser(StreamCompression compression, uint64_t maxCommandSize, uint64_t maxBufferedSize);
  ~DoubleLayeredDataBCommandParser() override;
  DoubleLayeredDataBCommandParser(const DoubleLayeredDataBCommandParser&) = delete;
  DoubleLayeredDataBCommandParser& operator=(const DoubleLayeredDataBCommandParser&) = delete;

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
  void OnLayerFailed(const std::wstring& reason);

  // Declared before the layers, which give their bytes back to it.
  std::unique_ptr<ByteBudget> m_Budget;
  std::unique_ptr<BCommandParser> m_Main;
  std::unique_ptr<BCommandParser> m_Attached;
  std::atomic<uint16_t> m_Flags{0};
  std::atomic<bool> m_FailureReported{false};
  // Guards the handler only: it is set from the owner's thread and called from the feeding one.
  std::mutex m_HandlerLock;
  FailureHandler m_FailureHandler;
};

} // namespace kxhelper
