#include "Platform/KXLogging/KXLogFileGenerator.h"
#include "Platform/KXLogging/KXLogJournal.h"
#include "Platform/KXLogging/KXLogMessage.h"
#include "Platform/KXLogging/KXLogRecord.h"
#include "Platform/KXLogging/KXLogSink.h"
#include "Platform/KXLogging/KXLogger.h"
#include "Platform/KXLogging/KXLoggerFactory.h"
#include "TestSupport/TestRoot.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace KXLoggingJournalTestsDetail
{

namespace fs = std::filesystem;

using zeliotest::TestRoot;

std::string ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// Checks the "YYYY-MM-DD hh:mm:ss.mmm" start of a log-file line and returns the rest.
std::string WithoutTime(const std::string& line)
{
  const std::string shape = "dddd-dd-dd dd:dd:dd.ddd";
  if (line.size() < shape.size())
    return "<no time: " + line + ">";
  for (size_t i = 0; i < shape.size(); ++i)
  {
    const bool digit = line[i] >= '0' && line[i] <= '9';
    if (shape[i] == 'd' ? !digit : line[i] != shape[i])
      return "<no time: " + line + ">";
  }
  return line.substr(shape.size());
}

std::vector<KXLogRecord> ReadAll(const KXLogJournal& journal)
{
  std::vector<KXLogRecord> records;
  EXPECT_TRUE(journal.readRecords([&](const KXLogRecord& record) { records.push_back(record); }));
  return records;
}

struct RecordingSink : KXLogSink
{
  struct Entry
  {
    std::string facility;
    int index;
    bool messageOnly;
    std::string text;
  };
  std::mutex mutex;
  std::vector<Entry> entries;
  void logMessage(const std::string& facility, int index, bool messageOnly, const std::string& text) override
  {
    std::lock_guard<std::mutex> lock(mutex);
    entries.push_back({facility, index, messageOnly, text});
  }
};

KXLogMessage Message(const std::string& text, int index, bool messageOnly = false)
{
  KXLogMessage message;
  message.setMessage(text);
  message.setLogLevel(index);
  message.setMessageOnly(messageOnly);
  return message;
}

TEST(KXLoggingRecord, JournalLineRoundTripsEveryCharacterThatNeedsEscaping)
{
  KXLogRecord record;
  record.timeMs = 1700000000123;
  record.processType = "G\t1";
  record.loggerIndex = 5;
  record.messageOnly = true;
  record.text = "line one\nline two\\n\r\tend \xC3\xA4";
  const std::string line = record.toJournalLine();
  ASSERT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "a record is exactly one line";

  KXLogRecord parsed;
  ASSERT_TRUE(KXLogRecord::parseJournalLine(line.substr(0, line.size() - 1), parsed));
  EXPECT_EQ(parsed.timeMs, record.timeMs);
  EXPECT_EQ(parsed.processType, record.processType);
  EXPECT_EQ(parsed.loggerIndex, 5);
  EXPECT_TRUE(parsed.messageOnly);
  EXPECT_EQ(parsed.text, record.text);
}

TEST(KXLoggingRecord, MalformedJournalLinesAreRejected)
{
  for (const char* line : {"", "1\tG\t3\t0", "1\tG\t3\t0\ttext\textra", "x\tG\t3\t0\ttext", "-1\tG\t3\t0\ttext",
                           "1\tG\t3\t2\ttext", "1\tG\t\t0\ttext", "1\tG\t99999999999\t0\ttext", "1\tG\t3\t0\tbad\\q",
                           "1\tG\t3\t0\ttrailing\\", "99999999999999999999999\tG\t3\t0\ttext"})
  {
    KXLogRecord record;
    EXPECT_FALSE(KXLogRecord::parseJournalLine(line, record)) << line;
  }
  KXLogRecord record;
  EXPECT_TRUE(KXLogRecord::parseJournalLine("0\t\t-1\t0\t", record));
  EXPECT_EQ(record.loggerIndex, -1);
}

TEST(KXLoggingJournal, FacilityNamesCannotLeaveTheFolder)
{
  EXPECT_EQ(KXLogJournal::fileNameForFacility("com.kestrix.zelio15"), "com.kestrix.zelio15.journal");
  EXPECT_EQ(KXLogJournal::fileNameForFacility("../../etc/passwd"), "_.._.._etc_passwd.journal");
  EXPECT_EQ(KXLogJournal::fileNameForFacility(".."), "_...journal");
  EXPECT_EQ(KXLogJournal::fileNameForFacility(""), "_.journal");
  EXPECT_EQ(KXLogJournal::defaultDirectory(), TestRoot() + "/XDG_STATE_HOME/KXLogging");
}

TEST(KXLoggingJournal, RotatesToOneBackupAndReadsBackupFirst)
{
  const std::string dir = TestRoot() + "/rotation/journals";
  KXLogJournal journal(dir, "rotating", 1000);
  KXLogRecord record;
  record.processType = "G";
  for (int i = 0; i < 200; ++i)
  {
    record.timeMs = i;
    record.text = "message " + std::to_string(i) + std::string(20, 'x');
    ASSERT_TRUE(journal.append(record));
  }
  EXPECT_LE(fs::file_size(journal.path()), 1000u);
  EXPECT_LE(fs::file_size(journal.backupPath()), 1000u);
  EXPECT_FALSE(fs::exists(journal.backupPath() + ".1"));
  EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(journal.path()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  const auto records = ReadAll(journal);
  ASSERT_FALSE(records.empty());
  // The newest records survive, in order, and the last one is the last written.
  for (size_t i = 1; i < records.size(); ++i)
    EXPECT_EQ(records[i].timeMs, records[i - 1].timeMs + 1);
  EXPECT_EQ(records.back().timeMs, 199);
}

TEST(KXLoggingJournal, OversizedTextIsCutAtACharacterBoundary)
{
  KXLogJournal journal(TestRoot() + "/big", "big");
  KXLogRecord record;
  record.text = std::string(KXLogJournal::MaximumTextSize - 1, 'a') + "\xE2\x82\xAC" + "tail";
  ASSERT_TRUE(journal.append(record));
  const auto records = ReadAll(journal);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, std::string(KXLogJournal::MaximumTextSize - 1, 'a'));
}

TEST(KXLoggingJournal, TornLastLineAndDamagedLinesAreSkipped)
{
  KXLogJournal journal(TestRoot() + "/torn", "torn");
  KXLogRecord record;
  record.text = "good";
  ASSERT_TRUE(journal.append(record));
  {
    std::ofstream out(journal.path(), std::ios::app | std::ios::binary);
    out << "garbage line\n"
        << "5\tG\t3\t0\thalf written";
  }
  const auto records = ReadAll(journal);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, "good");
}

TEST(KXLoggingJournal, ConcurrentWritersOfSeveralProcessesAndThreadsNeverInterleave)
{
  const std::string dir = TestRoot() + "/shared";
  constexpr int processes = 3;
  constexpr int threads = 3;
  constexpr int perThread = 300;
  auto writeMany = [&dir](int process) {
    KXLogJournal journal(dir, "shared", 64 * 1024);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
      workers.emplace_back([&journal, process, t] {
        KXLogRecord record;
        record.processType = std::to_string(process);
        for (int i = 0; i < perThread; ++i)
        {
          record.loggerIndex = t;
          record.text = std::string(100 + i % 50, static_cast<char>('a' + t)) + "\n" + std::to_string(i);
          record.timeMs = i;
          journal.append(record);
        }
      });
    for (auto& worker : workers)
      worker.join();
  };

  std::vector<pid_t> children;
  for (int p = 1; p < processes; ++p)
  {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
      writeMany(p);
      _exit(0);
    }
    children.push_back(child);
  }
  writeMany(0);
  for (pid_t child : children)
  {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  // Rotation dropped older records, but each surviving one is whole and in the writers' order.
  KXLogJournal reader(dir, "shared");
  std::map<std::pair<std::string, int>, int> last;
  size_t count = 0;
  ASSERT_TRUE(reader.readRecords([&](const KXLogRecord& record) {
    ++count;
    const int i = static_cast<int>(record.timeMs);
    EXPECT_EQ(record.text,
              std::string(100 + i % 50, static_cast<char>('a' + record.loggerIndex)) + "\n" + std::to_string(i));
    auto key = std::make_pair(record.processType, record.loggerIndex);
    auto found = last.find(key);
    if (found != last.end())
    {
      EXPECT_GT(i, found->second);
    }
    last[key] = i;
  }));
  EXPECT_GT(count, 100u);
  EXPECT_LE(fs::file_size(reader.path()), 64u * 1024u);
}

class KXLoggingLogger : public testing::Test
{
protected:
  void SetUp() override { KXLogSink::addSink(sink); }
  void TearDown() override { KXLogSink::removeSink(sink); }
  std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
};

TEST_F(KXLoggingLogger, DropsMessagesBelowItsLevelOrWhileOff)
{
  auto logger = KXLoggerFactory::createASLLoggerWithKXLoggingLevel(3, "test.facility", "G");
  EXPECT_EQ(logger->logLevel(), 3);
  logger->logMessage(Message("below", 2));
  logger->logMessage(Message("at", 3));
  logger->logMessage(Message("above", 6, true));
  logger->changeLogState(0);
  logger->logMessage(Message("while off", 6));
  logger->changeLogState(1);
  logger->changeLogLevel(0);
  logger->logMessage(Message("all", 0));

  ASSERT_EQ(sink->entries.size(), 3u);
  EXPECT_EQ(sink->entries[0].text, "at");
  EXPECT_EQ(sink->entries[0].facility, "test.facility");
  EXPECT_EQ(sink->entries[1].text, "above");
  EXPECT_EQ(sink->entries[1].index, 6);
  EXPECT_TRUE(sink->entries[1].messageOnly);
  EXPECT_EQ(sink->entries[2].text, "all");

  const auto records = ReadAll(*KXLogJournal::forFacility("test.facility"));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].text, "at");
  EXPECT_EQ(records[0].processType, "G");
  EXPECT_EQ(records[1].loggerIndex, 6);
  EXPECT_TRUE(records[1].messageOnly);

  KXLogSink::removeSink(sink);
  logger->logMessage(Message("after removal", 6));
  EXPECT_EQ(sink->entries.size(), 3u);
}

class KXLoggingFileGenerator : public testing::Test
{
protected:
  static std::string Prefix(int index)
  {
    static const char* prefixes[] = {"   ", "++ ", "+  ", "   ", "!  ", "!! ", "!!!"};
    return index >= 0 && index < 6 ? prefixes[index] : prefixes[6];
  }
  // Journals are process-wide per facility: each test has facilities of its own.
  KXLogFileGenerator generator{&Prefix, Facility("main"), Facility("in"), Facility("out")};

  static std::string Facility(const std::string& name)
  {
    return std::string("gen.") + testing::UnitTest::GetInstance()->current_test_info()->name() + "." + name;
  }
};

TEST_F(KXLoggingFileGenerator, RendersEachFacilityIntoItsFileWithPrefixes)
{
  auto main = KXLoggerFactory::createASLLoggerWithKXLoggingLevel(0, Facility("main"), "G");
  auto incoming = KXLoggerFactory::createASLLoggerWithKXLoggingLevel(0, Facility("in"), "");
  auto transfer = KXLoggerFactory::createASLLoggerWithKXLoggingLevel(0, Facility("transfer"), "G");
  main->logMessage(Message("Info line", 3));
  main->logMessage(Message("Error line\nsecond", 5));
  main->logMessage(Message("Header only", 3, true));
  main->logMessage(Message("Beyond", 9));
  incoming->logMessage(Message("Peer 1 connected", 0));
  transfer->logMessage(Message("Sent a.txt", 1));

  const std::string dir = TestRoot() + "/generated/sub";
  ASSERT_TRUE(generator.generateLogFileAtURL(dir + "/main.log"));
  ASSERT_TRUE(generator.generateIncomingConnectionLogFileAtURL(dir + "/in.txt"));
  ASSERT_TRUE(generator.generateOutgoingConnectionLogFileAtURL(dir + "/out.txt"));
  ASSERT_TRUE(generator.generateDataTransceiverLogFileAtURL(dir + "/transfer.log", Facility("transfer")));

  std::istringstream lines(ReadFile(dir + "/main.log"));
  std::string line;
  std::vector<std::string> all;
  while (std::getline(lines, line))
    all.push_back(line);
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(WithoutTime(all[0]), " G     Info line");
  EXPECT_EQ(WithoutTime(all[1]), " G !!  Error line");
  EXPECT_EQ(all[2], "second");
  EXPECT_EQ(all[3], "Header only");
  EXPECT_EQ(WithoutTime(all[4]), " G !!! Beyond");

  EXPECT_EQ(WithoutTime(ReadFile(dir + "/in.txt")), "     Peer 1 connected\n");
  EXPECT_EQ(ReadFile(dir + "/out.txt"), "");
  EXPECT_EQ(WithoutTime(ReadFile(dir + "/transfer.log")), " G ++  Sent a.txt\n");
  // Only the four files: no temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4);
}

TEST_F(KXLoggingFileGenerator, ReplacesAnOldFileAndFailsOnAPathThatIsAFolder)
{
  const std::string dir = TestRoot() + "/regenerated";
  fs::create_directories(dir + "/folder.log");
  {
    std::ofstream(dir + "/main.log") << "old content\n";
  }
  EXPECT_TRUE(generator.generateLogFileAtURL(dir + "/main.log"));
  EXPECT_EQ(ReadFile(dir + "/main.log"), "");
  EXPECT_FALSE(generator.generateLogFileAtURL(dir + "/folder.log"));
  EXPECT_FALSE(generator.generateLogFileAtURL(""));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

} // namespace KXLoggingJournalTestsDetail
