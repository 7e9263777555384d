#pragma once

// The parser of a double-layered data stream: the main command stream (of the stream's
// compression kind) and, beside it, an uncompressed attached command stream. An attached command
// rides on the main command completed with it; with flags bit 7 set and no main command, the
// attached command's parameter 253 (1, 2, 3) makes a carrier command of type 86, 87 or 85.

#include "Core/Helper/Parser/IBCommandParser.h"

#include <atomic>
#include <memory>

namespace kxhelper
{

class BCommandParser;

class DoubleLayeredDataBCommandParser : public IBCommandParser
{
public:
  static constexpr uint16_t AttachedOnlyFlag = 0x0080;

  explicit DoubleLayeredDataBCommandParser(StreamCompression compression);
  // The caps of both sub-parsers (see BCommandParser).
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

private:
  std::unique_ptr<BCommandParser> m_Main;
  std::unique_ptr<BCommandParser> m_Attached;
  std::atomic<uint16_t> m_Flags{0};
};

} // namespace kxhelper
