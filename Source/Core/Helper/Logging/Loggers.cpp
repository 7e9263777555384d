#include "Core/Helper/Logging/Loggers.h"

#include "Core/Helper/Branding/KXBranding.h"
#include "Core/Helper/Logging/KXLogging.h"
#include "Core/Helper/Logging/Log.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Platform/KXLogging/KXLogFileGenerator.h"
#include "Platform/KXLogging/KXLogMessage.h"
#include "Platform/KXLogging/KXLogger.h"
#include "Platform/KXLogging/KXLoggerFactory.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace kxhelper
{

namespace LoggersDetail
{

struct LoggerSet
{
  std::shared_ptr<KXLogger> main;
  std::shared_ptr<KXLogger> incomingConnections;
  std::shared_ptr<KXLogger> outgoingConnections;
  std::shared_ptr<KXLogger> fileTransfer;
  std::shared_ptr<KXLogger> clipboard;
  std::shared_ptr<KXLogger> cloudStorage;
  std::shared_ptr<KXLogger> fileBox;
  std::shared_ptr<KXLogger> sendFile;
};

// Published once, complete, and never released: writers on other threads read it without a
// lock, and it must outlive every thread that may still log at exit.
std::atomic<const LoggerSet*> s_Loggers{nullptr};
std::once_flag s_LoggersOnce;

const LoggerSet* loggers()
{
  return s_Loggers.load(std::memory_order_acquire);
}

constexpr int InitialLevelIndex = 3;
// The connection logs are written at level 0 (index 0) only; a logger starting at index 3 would
// drop every one of their lines, so they start at index 0 and keep all of them.
constexpr int ConnectionLevelIndex = 0;

std::shared_ptr<KXLogger> create(const std::string& facility, const std::string& processType,
                                 int levelIndex = InitialLevelIndex)
{
  return KXLoggerFactory::createASLLoggerWithKXLoggingLevel(levelIndex, facility, processType);
}

void writeTo(KXLogger& logger, int level, const std::wstring& text, bool messageOnly)
{
  KXLogMessage message;
  message.setMessage(kxstd::WStringToUtf8(text));
  message.setLogLevel(LogLevelToLoggerIndex(level));
  message.setMessageOnly(messageOnly);
  logger.logMessage(message);
}

} // namespace LoggersDetail

void InitializeLoggers(const std::wstring& processType)
{
  std::call_once(LoggersDetail::s_LoggersOnce, [&processType] {
    const std::string type = kxstd::WStringToUtf8(processType);
    auto set = std::make_unique<LoggersDetail::LoggerSet>();
    set->main = LoggersDetail::create(KXBranding::logAslFacility(), type);
    set->incomingConnections = LoggersDetail::create(KXBranding::logIncomingConnectionsAslFacility(), std::string(),
                                                     LoggersDetail::ConnectionLevelIndex);
    set->outgoingConnections = LoggersDetail::create(KXBranding::logOutgoingConnectionsAslFacility(), std::string(),
                                                     LoggersDetail::ConnectionLevelIndex);
    set->fileTransfer = LoggersDetail::create(KXBranding::logFileTransferAslFacility(), type);
    set->clipboard = LoggersDetail::create(KXBranding::logClipboardAslFacility(), type);
    set->cloudStorage = LoggersDetail::create(KXBranding::logCloudStorageAslFacility(), type);
    set->fileBox = LoggersDetail::create(KXBranding::logFileBoxAslFacility(), type);
    set->sendFile = LoggersDetail::create(KXBranding::logSendFileAslFacility(), type);
    LoggersDetail::s_Loggers.store(set.release(), std::memory_order_release);
  });
}

void WriteToLogger(int level, const std::wstring& text, bool messageOnly)
{
  if (const auto* set = LoggersDetail::loggers())
    LoggersDetail::writeTo(*set->main, level, text, messageOnly);
}

void WriteToNamedLogger(int level, const std::wstring& text, const std::shared_ptr<KXLogger>& logger)
{
  if (!logger)
    return;
  logger->changeLogState(1);
  KXLogMessage message;
  message.setMessage(kxstd::WStringToUtf8(text));
  message.setLogLevel(LogLevelToLoggerIndex(level));
  logger->logMessage(message);
}

namespace LoggersDetail
{

void writeSecondary(std::shared_ptr<KXLogger> LoggerSet::*member, int level, const std::wstring& text)
{
  if (const auto* set = loggers())
    WriteToNamedLogger(level, text, set->*member);
}

} // namespace LoggersDetail

void LogIncomingConnection(const std::wstring& text)
{
  LoggersDetail::writeSecondary(&LoggersDetail::LoggerSet::incomingConnections, 0, text);
}

void LogOutgoingConnection(const std::wstring& text)
{
  LoggersDetail::writeSecondary(&LoggersDetail::LoggerSet::outgoingConnections, 0, text);
}

void LogFileTransfer(int level, const std::wstring& text)
{
  LoggersDetail::writeSecondary(&LoggersDetail::LoggerSet::fileTransfer, level, text);
}

void LogClipboard(int level, const std::wstring& text)
{
  LoggersDetail::writeSecondary(&LoggersDetail::LoggerSet::clipboard, level, text);
}

void LogCloudStorage(int level, const std::wstring& text)
{
  LoggersDetail::writeSecondary(&LoggersDetail::LoggerSet::cloudStorage, level, text);
}

void LogFileBox(int level, const std::wstring& text)
{
  LoggersDetail::writeSecondary(&LoggersDetail::LoggerSet::fileBox, level, text);
}

void LogSendFile(int level, const std::wstring& text)
{
  LoggersDetail::writeSecondary(&LoggersDetail::LoggerSet::sendFile, level, text);
}

void SetLoggerLevel(int level)
{
  if (const auto* set = LoggersDetail::loggers())
    set->main->changeLogLevel(LogLevelToLoggerIndex(level));
}

void SetLoggerState(int state)
{
  if (const auto* set = LoggersDetail::loggers())
    set->main->changeLogState(state);
}

int GetLoggerLevelIndex()
{
  const auto* set = LoggersDetail::loggers();
  return set ? set->main->logLevel() : 0;
}

std::wstring WriteLogFiles()
{
  const std::string folder = KXLogging::sharedInstance().logDirectory();
  // Without the owner's folder the names would be relative: never write into the working folder.
  if (folder.empty())
    throw kxstd::CException("WriteLogFiles: no log folder for the process owner");
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);

  const std::filesystem::path base(folder);
  auto at = [&base](const std::string& name) { return (base / name).string(); };
  const std::string mainPath = at(KXBranding::logFilename());

  KXLogFileGenerator generator(
      [](int loggerIndex) {
        return kxstd::WStringToUtf8(LogLevelPrefix(ReadLoggerLevel(static_cast<unsigned int>(loggerIndex))));
      },
      KXBranding::logAslFacility(), KXBranding::logIncomingConnectionsAslFacility(),
      KXBranding::logOutgoingConnectionsAslFacility());

  const bool mainWritten = generator.generateLogFileAtURL(mainPath);
  generator.generateIncomingConnectionLogFileAtURL(at(KXBranding::logIncomingConnectionsFilename()));
  generator.generateOutgoingConnectionLogFileAtURL(at(KXBranding::logOutgoingConnectionsFilename()));
  generator.generateDataTransceiverLogFileAtURL(at(KXBranding::logFileTransferFilename()),
                                                KXBranding::logFileTransferAslFacility());
  generator.generateDataTransceiverLogFileAtURL(at(KXBranding::logClipboardFilename()),
                                                KXBranding::logClipboardAslFacility());
  generator.generateDataTransceiverLogFileAtURL(at(KXBranding::logCloudStorageFilename()),
                                                KXBranding::logCloudStorageAslFacility());
  generator.generateDataTransceiverLogFileAtURL(at(KXBranding::logFileBoxFilename()),
                                                KXBranding::logFileBoxAslFacility());
  generator.generateDataTransceiverLogFileAtURL(at(KXBranding::logSendFileFilename()),
                                                KXBranding::logSendFileAslFacility());
  generator.generateDataTransceiverLogFileAtURL(at(KXBranding::logXMMonitoringFilename()),
                                                KXBranding::logXMMonitoringAslFacility());
  generator.generateDataTransceiverLogFileAtURL(at(KXBranding::logXMAntiMalwareFilename()),
                                                KXBranding::logXMAntiMalwareAslFacility());
  // The caller sends this file to the server; a stale or missing one must not pass as success.
  if (!mainWritten)
    throw kxstd::CException("WriteLogFiles: the main log file could not be written: " + mainPath);
  return kxstd::Utf8ToWString(mainPath);
}

} // namespace kxhelper
