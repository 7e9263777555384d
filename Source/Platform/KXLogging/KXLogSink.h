#pragma once

#include <memory>
#include <string>

// Receives every message that a logger of the process accepts, besides the journal. Tests use
// it to see log lines; a sink may be called from any thread, also shortly after its removal.
class KXLogSink
{
public:
  virtual ~KXLogSink() = default;
  virtual void logMessage(const std::string& facility, int loggerIndex, bool messageOnly, const std::string& text) = 0;

  static void addSink(const std::shared_ptr<KXLogSink>& sink);
  static void removeSink(const std::shared_ptr<KXLogSink>& sink);
  // Hands one accepted message to every sink.
  static void feedSinks(const std::string& facility, int loggerIndex, bool messageOnly, const std::string& text);
};
