#pragma once

#include <atomic>
#include <memory>
#include <string>

class KXLogJournal;
class KXLogMessage;

// A logger of one facility. It accepts a message while it is switched on and the message's
// index is at or above its level index; an accepted message goes to the facility's journal and
// to the log sinks. All operations may be called from any thread.
class KXLogger
{
public:
  KXLogger(int levelIndex, std::string facility, std::string processType);

  int logLevel() const { return m_LevelIndex.load(); }
  void changeLogLevel(int levelIndex) { m_LevelIndex.store(levelIndex); }
  // 0 switches the logger off, any other value on.
  void changeLogState(int state) { m_Enabled.store(state != 0); }
  bool logState() const { return m_Enabled.load(); }

  void logMessage(const KXLogMessage& message);

  const std::string& facility() const { return m_Facility; }
  const std::string& processType() const { return m_ProcessType; }

private:
  std::atomic<int> m_LevelIndex;
  std::atomic<bool> m_Enabled{true};
  const std::string m_Facility;
  const std::string m_ProcessType;
  std::shared_ptr<KXLogJournal> m_Journal;
};
