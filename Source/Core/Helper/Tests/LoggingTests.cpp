#include "Core/Helper/Logging/KXLogging.h"
#include "Core/Helper/Logging/Log.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Logging/Loggers.h"
#include "Platform/KXLogging/KXLogMessage.h"
#include "Platform/KXLogging/KXLogSink.h"
#include "Platform/KXLogging/KXLogger.h"
#include "Platform/KXLogging/KXLoggerFactory.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/OwnProcess.h"

#include <gmock/gmock.h>

#include <boost/format.hpp>
#include <boost/system/error_code.hpp>
#include <boost/uuid/uuid.hpp>

#include <mutex>
#include <ostream>
#include <stdexcept>

namespace LoggingTestsDetail
{

using testing::ElementsAre;
using testing::IsEmpty;

TEST(LoggingLevels, NamesPrefixesAndLoggerIndices)
{
  struct Case
  {
    int level;
    const wchar_t* name;
    const wchar_t* prefix;
    int index;
  };
  const Case cases[] = {
      {-1, L"Logging deactivated", L"   ", 6},
      {0, L"LogAll", L"   ", 0},
      {49, L"LogAll", L"   ", 6},
      {50, L"Debug", L"++ ", 1},
      {70, L"Verbose", L"+  ", 2},
      {100, L"Info", L"   ", 3},
      {150, L"Info", L"   ", 6},
      {200, L"Warning", L"!  ", 4},
      {300, L"Error", L"!! ", 5},
      {400, L"Critical", L"!!!", 6},
      {1000, L"Critical", L"   ", 6},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(kxhelper::GetLogLevelName(c.level), c.name);
    EXPECT_EQ(kxhelper::LogLevelPrefix(c.level), c.prefix);
    EXPECT_EQ(kxhelper::LogLevelToLoggerIndex(c.level), c.index);
  }
  EXPECT_EQ(kxhelper::GetLogLevelDescription(100), L"Info (100)");
  EXPECT_EQ(kxhelper::GetLogLevelDescription(-1), L"Logging deactivated (-1)");

  const int levels[] = {0, 50, 70, 100, 200, 300, 400, 400, 400, 400};
  for (unsigned int index = 0; index < 10; ++index)
    EXPECT_EQ(kxhelper::ReadLoggerLevel(index), levels[index]) << index;
  EXPECT_EQ(kxhelper::ReadLoggerLevel(static_cast<unsigned int>(-1)), 400);
}

struct CountingSink : KXLogSink
{
  std::mutex mutex;
  std::vector<std::string> texts;
  void logMessage(const std::string&, int, bool, const std::string& text) override
  {
    std::lock_guard<std::mutex> lock(mutex);
    texts.push_back(text);
  }
};

TEST(LoggingBeforeInitialization, EveryLineIsDroppedAndTheThresholdReadsZero)
{
  ZELIOTEST_IN_OWN_PROCESS();
  auto sink = std::make_shared<CountingSink>();
  KXLogSink::addSink(sink);
  EXPECT_EQ(kxhelper::GetLogLevel(), 0);
  kxhelper::SetLogLevel(300);
  kxhelper::SetLogState(true);
  EXPECT_EQ(kxhelper::GetLogLevel(), 0);
  kxhelper::Log(L"dropped", 400);
  kxhelper::LogF(100, L"dropped %1%", 1);
  kxhelper::LogErrorCode(L"dropped", boost::system::error_code());
  kxhelper::LogIncomingConnection(L"dropped");
  kxhelper::LogSendFile(400, L"dropped");
  KXLogging::sharedInstance().logErrorMessage("dropped");
  EXPECT_THAT(sink->texts, IsEmpty());
  KXLogSink::removeSink(sink);

  kxhelper::InitializeLoggers(L"T");
  EXPECT_EQ(kxhelper::GetLogLevel(), 100) << "the main logger starts at index 3";
}

// Counts how often it is formatted, to see which lines are formatted at all.
struct Probe
{
  int* formatted;
};
std::wostream& operator<<(std::wostream& out, const Probe& probe)
{
  ++*probe.formatted;
  return out << L"probe";
}

TEST(LoggingThreshold, OnlyLinesAtOrAboveTheThresholdAreFormattedAndWritten)
{
  zeliotest::LogCapture capture(100);
  int formatted = 0;
  for (int level : {0, 50, 70, 100, 150, 200, 300, 400})
    kxhelper::LogF(level, L"Level %1% %2%", level, Probe{&formatted});
  EXPECT_EQ(formatted, 5);
  EXPECT_THAT(capture.Texts(), ElementsAre(L"Level 100 probe", L"Level 150 probe", L"Level 200 probe",
                                           L"Level 300 probe", L"Level 400 probe"));
  std::vector<int> indices;
  for (const auto& line : capture.Lines())
    indices.push_back(line.loggerIndex);
  EXPECT_THAT(indices, ElementsAre(3, 6, 4, 5, 6));
}

TEST(LoggingThreshold, OutOfTableLevelsMapToCritical)
{
  zeliotest::LogCapture capture(400);
  EXPECT_EQ(kxhelper::GetLogLevel(), 400);
  // Level 150 travels with index 6, so the framework passes it even at threshold 400.
  kxhelper::Log(L"odd level", 150);
  kxhelper::Log(L"error", 300);
  EXPECT_THAT(capture.Texts(), ElementsAre(L"odd level"));

  kxhelper::SetLogLevel(-1);
  EXPECT_EQ(kxhelper::GetLogLevel(), 400);
  kxhelper::SetLogLevel(70, 0);
  EXPECT_EQ(kxhelper::GetLogLevel(), 70);
  kxhelper::SetLogLevel(0);
  EXPECT_EQ(kxhelper::GetLogLevel(), 0);
}

TEST(LoggingInitialization, ASecondCallChangesNothing)
{
  auto sink = std::make_shared<CountingSink>();
  kxhelper::InitializeLoggers(L"G");
  kxhelper::SetLogLevel(300);
  kxhelper::InitializeLoggers(L"X");
  EXPECT_EQ(kxhelper::GetLogLevel(), 300);

  zeliotest::LogCapture capture(0);
  kxhelper::Log(L"still the first logger", 100);
  EXPECT_THAT(capture.Texts(), ElementsAre(L"still the first logger"));
}

TEST(LoggingState, SecondaryWritesSwitchTheirLoggerOnWhateverTheMainState)
{
  zeliotest::LogCapture capture(400);
  kxhelper::SetLogState(false);
  kxhelper::Log(L"main while off", 400);
  kxhelper::LogIncomingConnection(L"incoming");
  kxhelper::LogOutgoingConnection(L"outgoing");
  kxhelper::LogFileTransfer(200, L"file transfer");
  kxhelper::LogClipboard(300, L"clipboard");
  kxhelper::LogCloudStorage(100, L"cloud storage");
  kxhelper::LogFileBox(400, L"file box");
  kxhelper::LogSendFile(0, L"send file below the data loggers' level");
  kxhelper::LogSendFile(400, L"send file");
  EXPECT_THAT(capture.Texts(), IsEmpty());

  std::vector<std::pair<int, std::wstring>> secondary;
  for (const auto& line : capture.Lines())
    secondary.emplace_back(line.loggerIndex, line.text);
  EXPECT_THAT(secondary, ElementsAre(std::make_pair(0, L"incoming"), std::make_pair(0, L"outgoing"),
                                     std::make_pair(4, L"file transfer"), std::make_pair(5, L"clipboard"),
                                     std::make_pair(3, L"cloud storage"), std::make_pair(6, L"file box"),
                                     std::make_pair(6, L"send file")));

  kxhelper::SetLogState(true);
  kxhelper::Log(L"main on again", 400);
  EXPECT_THAT(capture.Texts(), ElementsAre(L"main on again"));

  auto logger = KXLoggerFactory::createASLLoggerWithKXLoggingLevel(3, "test.secondary", "T");
  logger->changeLogState(0);
  kxhelper::WriteToNamedLogger(200, L"switched on by the write", logger);
  EXPECT_TRUE(logger->logState());
  EXPECT_EQ(capture.Lines().back().text, L"switched on by the write");
  EXPECT_EQ(capture.Lines().back().facility, "test.secondary");
}

struct FixedCategory : boost::system::error_category
{
  const char* name() const noexcept override { return "fixed"; }
  std::string message(int) const override { return "Connection refused"; }
};

TEST(LoggingErrorWriters, WriteTheirExactTextsAtErrorLevel)
{
  zeliotest::LogCapture capture(300);
  static const FixedCategory category;
  kxhelper::LogErrorCode(L"Connect", boost::system::error_code(61, category));
  kxhelper::LogErrorCodeFormat(boost::wformat(L"Connect[%1%]") % 7, boost::system::error_code(61, category));
  kxhelper::LogException(L"Parse", std::runtime_error("bad \xFF byte \xC3\xA4"));
  kxhelper::LogExceptionFormat(boost::wformat(L"Parse %1%") % L"x", std::runtime_error("oops"));
  EXPECT_THAT(capture.Texts(),
              ElementsAre(L"Connect errorcode: Connection refused(61)", L"Connect[7] errorcode: Connection refused(61)",
                          L"Parse exception: bad  byte \u00E4", L"Parse x exception: oops"));
  for (const auto& line : capture.Lines())
    EXPECT_EQ(line.loggerIndex, 5);

  // The writers hand their line over without a threshold test of their own; at threshold 400 the
  // logger's own level filter is what drops it.
  capture.Clear();
  kxhelper::SetLogLevel(400);
  kxhelper::LogErrorCode(L"Connect", boost::system::error_code(61, category));
  EXPECT_THAT(capture.Lines(), IsEmpty());
}

TEST(LoggingFormat, RendersWideNarrowAndChannelFormats)
{
  zeliotest::LogCapture capture(0);
  kxhelper::LogFormat(boost::wformat(L"Class::Method: %1% and %2%") % 42 % L"text", 100);
  kxhelper::LogFormatNarrow(boost::format("Narrow: %1%") % "gr\xC3\xBC\xC3\x9F \xFF", 100);
  const boost::uuids::uuid channel{};
  kxhelper::LogFormatToChannel(200, channel, boost::wformat(L"Channel: %1%") % 1);
  kxhelper::LogToChannel(200, channel, L"Channel: plain");
  EXPECT_THAT(capture.Texts(),
              ElementsAre(L"Class::Method: 42 and text", L"Narrow: gr\u00FC\u00DF ", L"Channel: 1", L"Channel: plain"));
  EXPECT_THROW(kxhelper::LogF(100, L"Needs %1% and %2%", 1), boost::io::too_few_args);
}

TEST(LoggingFacade, WritesAtItsLevelsAndNeverForDebug)
{
  zeliotest::LogCapture capture(0);
  auto& logging = KXLogging::sharedInstance();
  EXPECT_EQ(&logging, &KXLogging::sharedInstance());
  logging.logDebugMessage("debug");
  logging.logDebugWithFormat("debug %1%", 1);
  logging.logMessage("info \xC3\xA4");
  logging.logWithFormat("info %1% %2% %3%", 7, std::string("s"), 2.5);
  logging.logWarningWithFormat("warning %1% %2%", L"w", true);
  logging.logErrorWithFormat("error %1% %2%", 'c');
  logging.logErrorWithFormat("bad format %", 1);
  EXPECT_THAT(capture.Texts(),
              ElementsAre(L"info \u00E4", L"info 7 s 2.5", L"warning w 1", L"error c ", L"bad format %"));
  std::vector<int> indices;
  for (const auto& line : capture.Lines())
    indices.push_back(line.loggerIndex);
  EXPECT_THAT(indices, ElementsAre(3, 3, 4, 5, 5));

  capture.Clear();
  kxhelper::SetLogLevel(200);
  logging.logMessage("info dropped");
  logging.logWithFormat("info %1% dropped", 1);
  logging.logWarningMessage("warning kept");
  EXPECT_THAT(capture.Texts(), ElementsAre(L"warning kept"));
}

} // namespace LoggingTestsDetail
