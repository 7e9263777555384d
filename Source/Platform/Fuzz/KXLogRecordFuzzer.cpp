// Journal lines are read back from files that other processes write and a crash may tear.
#include "Platform/KXLogging/KXLogRecord.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string line(reinterpret_cast<const char*>(data), size);
  KXLogRecord record;
  if (!KXLogRecord::parseJournalLine(line, record))
    return 0;
  // Whatever parses must survive a write and a read unchanged.
  const std::string again = record.toJournalLine();
  KXLogRecord reparsed;
  if (!KXLogRecord::parseJournalLine(again.substr(0, again.size() - 1), reparsed) || reparsed.timeMs != record.timeMs ||
      reparsed.processType != record.processType || reparsed.loggerIndex != record.loggerIndex ||
      reparsed.messageOnly != record.messageOnly || reparsed.text != record.text)
    std::abort();
  KXLogRecord::formatTime(record.timeMs);
  return 0;
}
