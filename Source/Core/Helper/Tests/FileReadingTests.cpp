#include "Core/Helper/FileReading/FileUtils.h"

#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRoot.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace FileReadingTestsDetail
{

class FileReading : public ::testing::Test
{
protected:
  std::string Path(const std::string& name) const { return zeliotest::TestRoot() + "/" + name; }
  std::string Write(const std::string& name, const std::string& bytes) const
  {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  zeliotest::LogCapture m_Capture{0};
};

TEST_F(FileReading, BinaryBytesComeBackExactly)
{
  std::string bytes("a\0b\r\n\r\n\xff\x00", 9);
  const std::string path = Write("binary.bin", bytes);
  std::string out = "old";
  ASSERT_TRUE(FileUtils::ReadFileToString(path, out));
  EXPECT_EQ(out, bytes);
}

TEST_F(FileReading, MissingEmptyAndDirectoryFailWithTheirLines)
{
  std::string out = "keep";
  const std::string missing = Path("missing.txt");
  EXPECT_FALSE(FileUtils::ReadFileToString(missing, out));
  EXPECT_EQ(out, "keep");
  ASSERT_EQ(m_Capture.Lines().size(), 1u);
  EXPECT_EQ(m_Capture.Lines()[0].loggerIndex, 3); // level 100
  EXPECT_TRUE(m_Capture.Contains(L"FileUtils::ReadFileToString(): File " +
                                 std::wstring(missing.begin(), missing.end()) + L" does not exist."));

  m_Capture.Clear();
  const std::string empty = Write("empty.txt", "");
  EXPECT_FALSE(FileUtils::ReadFileToString(empty, out));
  EXPECT_EQ(out, "keep");
  EXPECT_TRUE(m_Capture.Contains(L"FileUtils::ReadFileToString(): Could not read size of file " +
                                 std::wstring(empty.begin(), empty.end())));

  m_Capture.Clear();
  const std::string folder = zeliotest::TestRoot();
  EXPECT_FALSE(FileUtils::ReadFileToString(folder, out));
  EXPECT_TRUE(m_Capture.Contains(L"FileUtils::ReadFileToString(): Could not read size of file " +
                                 std::wstring(folder.begin(), folder.end())));
}

TEST_F(FileReading, UnreadableFileFailsAtOpen)
{
  if (geteuid() == 0)
    GTEST_SKIP() << "root reads files without read permission";
  const std::string path = Write("secret.txt", "12345");
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  std::string out;
  EXPECT_FALSE(FileUtils::ReadFileToString(path, out));
  EXPECT_EQ(out, std::string(5, '\0'));
  EXPECT_TRUE(m_Capture.Contains(L"FileUtils::ReadFileToString(): Error reading file " +
                                 std::wstring(path.begin(), path.end()) + L", size is 5."));
}

// A file that reports a size it cannot deliver (here a kernel file that claims 4096 bytes but
// holds fewer) must not come back as success padded with zeros.
TEST_F(FileReading, ShortReadIsAnError)
{
  const std::string path = "/sys/class/net/lo/address";
  std::string out;
  std::ifstream probe(path);
  if (!probe)
    GTEST_SKIP() << "no sysfs file to read";
  EXPECT_FALSE(FileUtils::ReadFileToString(path, out));
  EXPECT_TRUE(m_Capture.ContainsSubstring(L"FileUtils::ReadFileToString(): Error reading file "));
}

} // namespace FileReadingTestsDetail
