#include "Platform/KXLogging/KXLogger.h"

#include "Platform/KXLogging/KXLogJournal.h"
#include "Platform/KXLogging/KXLogMessage.h"
#include "Platform/KXLogging/KXLogRecord.h"
#include "Platform/KXLogging/KXLogSink.h"

#include <chrono>

KXLogger::KXLogger(int levelIndex, std::string facility, std::string processType)
  : m_LevelIndex(levelIndex)
  , m_Facility(std::move(facility))
  , m_ProcessType(std::move(processType))
  , m_Journal(KXLogJournal::forFacility(m_Facility))
{
}

void KXLogger::logMessage(const KXLogMessage& message)
{
  if (!m_Enabled.load() || message.logLevel() < m_LevelIndex.load())
    return;

  KXLogRecord record;
  record.timeMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  record.processType = m_ProcessType;
  record.loggerIndex = message.logLevel();
  record.messageOnly = message.messageOnly();
  record.text = message.message();
  // Like the system log, a failed write is not reported to the writer of the line.
  m_Journal->append(record);

  KXLogSink::feedSinks(m_Facility, message.logLevel(), message.messageOnly(), message.message());
}
