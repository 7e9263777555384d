// The preferences layer: its files against Python's plistlib (the real counterpart), atomic
// writes, damaged files, and changes made by another process.
#include "Platform/Paths/XdgPaths.h"
#include "Platform/Preferences/KXPreferences.h"
#include "Platform/Preferences/StoragePlistImport.h"
#include "TestSupport/TestRoot.h"

#include <gmock/gmock.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace PreferencesTests
{

using testing::ElementsAre;
using testing::HasSubstr;
using User = KXPreferences::User;
using Host = KXPreferences::Host;
using Value = KXPreferenceValue;

std::string ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool Exists(const std::string& path)
{
  struct stat info
  {
  };
  return ::stat(path.c_str(), &info) == 0;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str()))
  {
    while (const dirent* entry = ::readdir(dir))
      if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
        names.push_back(entry->d_name);
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Runs a Python script with the arguments; gives its standard output, and the exit code.
std::string RunPython(const std::string& script, const std::vector<std::string>& arguments, int& exitCode)
{
  const std::string scriptPath = zeliotest::TestRoot() + "/script.py";
  WriteFile(scriptPath, script);
  std::string command = "python3 '" + scriptPath + "'";
  for (const std::string& argument : arguments)
    command += " '" + argument + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  size_t count = 0;
  while (pipe && (count = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
    output.append(buffer, count);
  const int status = pipe ? ::pclose(pipe) : -1;
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

// A domain of the test's own, named after it.
std::string DomainName()
{
  std::string name = std::string("com.kestrix.test.") + testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '.');
  return name;
}

// Collects what the layer reports.
class PreferencesTest : public testing::Test
{
protected:
  std::vector<std::string> problems;
  const std::string id = DomainName();

  PreferencesTest()
  {
    KXPreferences::setProblemHandler([this](const std::string& text) { problems.push_back(text); });
  }
  ~PreferencesTest() override { KXPreferences::setProblemHandler(nullptr); }

  std::string Path(User user = User::CurrentUser, Host host = Host::AnyHost) const
  {
    return KXPreferences::filePath(id, user, host);
  }
  void Set(const std::string& key, const std::optional<Value>& value, User user = User::CurrentUser,
           Host host = Host::AnyHost)
  {
    KXPreferences::setValue(key, value, id, user, host);
  }
  std::optional<Value> Get(const std::string& key, User user = User::CurrentUser, Host host = Host::AnyHost)
  {
    return KXPreferences::copyValue(key, id, user, host);
  }
  bool Sync(User user = User::CurrentUser, Host host = Host::AnyHost)
  {
    return KXPreferences::synchronize(id, user, host);
  }
};

TEST_F(PreferencesTest, FilesOfTheFourScopes)
{
  const std::string config = xdgpaths::ConfigHome();
  const std::string machine = xdgpaths::MachineDataDir();
  EXPECT_EQ(Path(User::CurrentUser, Host::AnyHost), config + "/" + id + ".plist");
  EXPECT_EQ(Path(User::CurrentUser, Host::CurrentHost), config + "/ByHost/" + id + ".plist");
  EXPECT_EQ(Path(User::AnyUser, Host::CurrentHost), machine + "/Preferences/" + id + ".plist");
  EXPECT_EQ(Path(User::AnyUser, Host::AnyHost), machine + "/Preferences/AnyHost/" + id + ".plist");
  for (const char* bad : {"", ".", "..", "a/b"})
    EXPECT_EQ(KXPreferences::filePath(bad, User::CurrentUser, Host::AnyHost), "") << bad;

  // Each scope is its own domain.
  Set("Key", Value::integer(1), User::CurrentUser, Host::AnyHost);
  Set("Key", Value::integer(2), User::AnyUser, Host::CurrentHost);
  ASSERT_TRUE(Sync(User::CurrentUser, Host::AnyHost));
  ASSERT_TRUE(Sync(User::AnyUser, Host::CurrentHost));
  KXPreferences::discardCaches();
  EXPECT_EQ(Get("Key", User::CurrentUser, Host::AnyHost)->integerValue(), 1);
  EXPECT_EQ(Get("Key", User::AnyUser, Host::CurrentHost)->integerValue(), 2);
  EXPECT_FALSE(Get("Key", User::CurrentUser, Host::CurrentHost));
  struct stat info
  {
  };
  ASSERT_EQ(::stat(Path(User::CurrentUser, Host::AnyHost).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(Path(User::AnyUser, Host::CurrentHost).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

Value SampleDictionary()
{
  return Value::dictionary({
      {"Bool", Value::boolean(true)},
      {"Int", Value::integer(-42)},
      {"Int64", Value::integer(int64_t(1) << 62)},
      {"Min", Value::integer(std::numeric_limits<int64_t>::min())},
      {"Real", Value::real(0.1)},
      {"Text", Value::string("Gr\xc3\xbc\xc3\x9f"
                             "e <&> \xf0\x9f\x98\x80")},
      {"Empty", Value::string("")},
      {"Data", Value::data({0, 1, 2, 0xff})},
      {"NoData", Value::data({})},
      {"List", Value::array({Value::integer(1), Value::string("two"), Value::boolean(false)})},
      {"Nested", Value::dictionary({{"Inner", Value::dictionary({{"Leaf", Value::integer(3)}})}})},
  });
}

TEST_F(PreferencesTest, ValuesSurviveTheFileAndPythonReadsThem)
{
  const Value sample = SampleDictionary();
  for (const auto& [key, value] : sample.dictionaryValue())
    Set(key, value);
  ASSERT_TRUE(Sync());
  KXPreferences::discardCaches();
  for (const auto& [key, value] : sample.dictionaryValue())
    EXPECT_EQ(Get(key), value) << key;

  int exitCode = -1;
  const std::string output = RunPython(R"(
import plistlib, sys
d = plistlib.load(open(sys.argv[1], 'rb'))
print(sorted(d.keys()))
print(d['Bool'] is True, d['Int'], d['Int64'] == 2**62, d['Min'] == -2**63, d['Real'] == 0.1)
print(d['Text'] == 'Grüße <&> \U0001F600', d['Empty'] == '', d['Data'] == bytes([0, 1, 2, 255]), d['NoData'] == b'')
print(d['List'] == [1, 'two', False], d['Nested'] == {'Inner': {'Leaf': 3}})
)",
                                       {Path()}, exitCode);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(output, "['Bool', 'Data', 'Empty', 'Int', 'Int64', 'List', 'Min', 'Nested', 'NoData', 'Real', 'Text']\n"
                    "True -42 True True True\n"
                    "True True True True\n"
                    "True True\n");
}

TEST_F(PreferencesTest, ReadsWhatPythonWrites)
{
  int exitCode = -1;
  RunPython(R"(
import plistlib, sys, datetime
d = {'Bool': False, 'Int': 7, 'Big': 2**63 - 1, 'Neg': -5, 'Real': 2.5, 'Whole': 3.0, 'Text': 'Zelio \u00e9',
     'Data': b'\x00\x01', 'List': [1, 2.0, 'x', True], 'Nested': {'A': {'B': 'leaf'}},
     'When': datetime.datetime(2020, 1, 2, 3, 4, 5), 'Inf': float('inf')}
plistlib.dump(d, open(sys.argv[1], 'wb'), fmt=plistlib.FMT_XML)
)",
            {Path()}, exitCode);
  ASSERT_EQ(exitCode, 0);
  EXPECT_EQ(Get("Bool"), Value::boolean(false));
  EXPECT_EQ(Get("Int"), Value::integer(7));
  EXPECT_EQ(Get("Big"), Value::integer(std::numeric_limits<int64_t>::max()));
  EXPECT_EQ(Get("Neg"), Value::integer(-5));
  EXPECT_EQ(Get("Real"), Value::real(2.5));
  EXPECT_EQ(Get("Whole"), Value::real(3.0));
  EXPECT_EQ(Get("Text"), Value::string("Zelio \xc3\xa9"));
  EXPECT_EQ(Get("Data"), Value::data({0, 1}));
  EXPECT_EQ(Get("List"), Value::array({Value::integer(1), Value::real(2.0), Value::string("x"), Value::boolean(true)}));
  EXPECT_EQ(Get("Nested"), Value::dictionary({{"A", Value::dictionary({{"B", Value::string("leaf")}})}}));
  ASSERT_TRUE(Get("When"));
  EXPECT_TRUE(Get("When")->isDate());
  EXPECT_DOUBLE_EQ(Get("When")->dateValue(), 599627045.0);
  ASSERT_TRUE(Get("Inf"));
  EXPECT_TRUE(std::isinf(Get("Inf")->realValue()));
  EXPECT_TRUE(problems.empty());

  // Numbers convert only when nothing is lost.
  int32_t i32 = 0;
  int64_t i64 = 0;
  double real = 0;
  EXPECT_TRUE(Get("Whole")->getInt32(i32));
  EXPECT_EQ(i32, 3);
  EXPECT_FALSE(Get("Real")->getInt32(i32));
  EXPECT_FALSE(Get("Big")->getInt32(i32));
  EXPECT_TRUE(Get("Big")->getInt64(i64));
  EXPECT_FALSE(Get("Big")->getDouble(real));
  EXPECT_TRUE(Get("Int")->getDouble(real));
  EXPECT_FALSE(Get("Text")->getInt64(i64));
  EXPECT_FALSE(Get("Bool")->getInt32(i32));
}

TEST_F(PreferencesTest, WritesAreAtomicAndLeaveNothingBehind)
{
  Set("A", Value::integer(1));
  ASSERT_TRUE(Sync());
  Set("B", Value::integer(2));
  Set("A", std::nullopt);
  ASSERT_TRUE(Sync());
  const std::string folder = xdgpaths::ConfigHome();
  EXPECT_THAT(FolderEntries(folder), ElementsAre(id + ".plist"));
  KXPreferences::discardCaches();
  EXPECT_THAT(KXPreferences::copyKeyList(id, User::CurrentUser, Host::AnyHost), ElementsAre("B"));
}

TEST_F(PreferencesTest, TextsAPropertyListCannotHoldAreCleanedAndReported)
{
  Set(std::string("Ke\x01y"), Value::string(std::string("a\x02"
                                                        "b\xff\xfe"
                                                        "c\0d",
                                                        9)));
  ASSERT_TRUE(Sync());
  EXPECT_THAT(problems, ElementsAre(HasSubstr("dropped characters")));
  EXPECT_EQ(Get("Key"), Value::string("abcd"));
  int exitCode = -1;
  const std::string output =
      RunPython("import plistlib, sys\nprint(plistlib.load(open(sys.argv[1], 'rb')))\n", {Path()}, exitCode);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(output, "{'Key': 'abcd'}\n");
}

struct DamagedCase
{
  const char* name;
  std::string bytes;
  const char* reason;
};

void PrintTo(const DamagedCase& c, std::ostream* out)
{
  *out << c.name;
}

class PreferencesDamagedFile : public PreferencesTest, public testing::WithParamInterface<DamagedCase>
{
};

TEST_P(PreferencesDamagedFile, LoadsAsEmptyStaysUntouchedAndIsMovedAsideOnTheFirstChange)
{
  const DamagedCase& c = GetParam();
  const std::string folder = xdgpaths::ConfigHome();
  const std::string path = Path();
  WriteFile(path, c.bytes);

  EXPECT_FALSE(Get("Logging"));
  EXPECT_TRUE(KXPreferences::copyKeyList(id, User::CurrentUser, Host::AnyHost).empty());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0], HasSubstr(path));
  EXPECT_THAT(problems[0], HasSubstr(c.reason));
  EXPECT_THAT(problems[0], HasSubstr("using defaults, the file stays untouched until a setting changes"));

  // Reading and synchronizing without a change leave the file as it is.
  EXPECT_TRUE(Sync());
  EXPECT_EQ(ReadFile(path), c.bytes);
  EXPECT_EQ(problems.size(), 1u);

  // The first change keeps the old bytes beside the new file.
  Set("Logging", Value::integer(1));
  ASSERT_TRUE(Sync());
  EXPECT_EQ(ReadFile(path + ".corrupt"), c.bytes);
  EXPECT_THAT(problems.back(), HasSubstr("moved the unusable file"));
  KXPreferences::discardCaches();
  EXPECT_EQ(Get("Logging"), Value::integer(1));
  EXPECT_THAT(FolderEntries(folder), ElementsAre(id + ".plist", id + ".plist.corrupt"));
}

std::string ValidPlist()
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n\t<key>Logging</key>\n\t<integer>0</integer>\n"
         "\t<key>Gatewayname</key>\n\t<string>gateway.example</string>\n</dict>\n</plist>\n";
}

std::string Nested(int depth)
{
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict><key>K</key>";
  for (int i = 0; i < depth; ++i)
    xml += "<array>";
  for (int i = 0; i < depth; ++i)
    xml += "</array>";
  return xml + "</dict>\n</plist>\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreferencesDamagedFile,
    testing::Values(DamagedCase{"Truncated", ValidPlist().substr(0, ValidPlist().size() / 2), "is not a property list"},
                    DamagedCase{"Empty", "", "is empty"},
                    DamagedCase{"NotAPlist", "Logging = 1\n", "is not a property list"},
                    DamagedCase{"ArrayAtTopLevel",
                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                                "<array><integer>1</integer></array>\n</plist>\n",
                                "does not hold a dictionary"},
                    DamagedCase{"Binary",
                                std::string("bplist00\xd0\x08\0\0\0\0\0\0\x01\x01\0\0\0\0\0\0\0\x01\0\0\0"
                                            "\0\0\0\0\0\0\0\0\0\0\0\0\x09",
                                            42),
                                "binary property list"},
                    DamagedCase{"TooDeep", Nested(KXPreferences::MaximumNestingDepth + 5), "nested more than"},
                    // libplist itself would run out of stack on this one.
                    DamagedCase{"FarTooDeep", Nested(200000), "nested more than"},
                    DamagedCase{"InternalSubset",
                                "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY a \"</array>\">]>\n"
                                "<plist version=\"1.0\"><dict/></plist>\n",
                                "markup that a property list does not use"}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, DeepButAllowedNestingLoads)
{
  WriteFile(Path(), Nested(KXPreferences::MaximumNestingDepth - 1));
  EXPECT_TRUE(Get("K"));
  EXPECT_TRUE(problems.empty());
}

TEST_F(PreferencesTest, NestingIsCountedAsTheParserSeesIt)
{
  // Empty arrays and dictionaries open no level; comments and character data close none.
  std::string xml = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict><key>K</key><array>";
  for (int i = 0; i < 500; ++i)
    xml += "<array/><dict/><array ></array><!-- </array> --><string><![CDATA[</dict>]]></string>";
  xml += "</array></dict>\n</plist>\n";
  WriteFile(Path(), xml);
  ASSERT_TRUE(Get("K"));
  EXPECT_EQ(Get("K")->arrayValue().size(), 2000u);
  EXPECT_TRUE(problems.empty());

  std::string hidden = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict><key>K</key>";
  for (int i = 0; i < 100; ++i)
    hidden += "<array><!-- </array> -->";
  ASSERT_EQ(::mkdir((xdgpaths::ConfigHome() + "/ByHost").c_str(), 0700), 0);
  WriteFile(Path(User::CurrentUser, Host::CurrentHost), hidden + "</dict></plist>");
  EXPECT_FALSE(Get("K", User::CurrentUser, Host::CurrentHost));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0], HasSubstr("nested more than"));
}

TEST_F(PreferencesTest, ChangesOfAnotherProcessMeetOursKeyByKey)
{
  Set("Ours", Value::integer(1));
  Set("Shared", Value::integer(1));
  ASSERT_TRUE(Sync());

  // Another process changes the file.
  int exitCode = -1;
  RunPython(R"(
import plistlib, sys
p = sys.argv[1]
d = plistlib.load(open(p, 'rb'))
d['Theirs'] = 'x'
d['Shared'] = 2
plistlib.dump(d, open(p, 'wb'))
)",
            {Path()}, exitCode);
  ASSERT_EQ(exitCode, 0);

  // Without a change of ours, synchronize picks theirs up.
  ASSERT_TRUE(Sync());
  EXPECT_EQ(Get("Theirs"), Value::string("x"));
  EXPECT_EQ(Get("Shared"), Value::integer(2));

  // Theirs again, then one of ours: both survive.
  RunPython("import plistlib, sys\np = sys.argv[1]\nd = plistlib.load(open(p, 'rb'))\nd['Later'] = True\n"
            "plistlib.dump(d, open(p, 'wb'))\n",
            {Path()}, exitCode);
  Set("Ours", Value::integer(3));
  ASSERT_TRUE(Sync());
  KXPreferences::discardCaches();
  EXPECT_EQ(Get("Ours"), Value::integer(3));
  EXPECT_EQ(Get("Later"), Value::boolean(true));
  EXPECT_EQ(Get("Theirs"), Value::string("x"));
}

TEST_F(PreferencesTest, AFailedWriteKeepsTheChangePending)
{
  // A folder where the file should be makes the rename fail; it is no damaged file to move aside.
  ASSERT_EQ(::mkdir(xdgpaths::ConfigHome().c_str(), 0700) == 0 || errno == EEXIST, true);
  ASSERT_EQ(::mkdir(Path().c_str(), 0700), 0);
  Set("A", Value::integer(1));
  EXPECT_FALSE(Sync());
  EXPECT_THAT(problems.back(), HasSubstr("cannot write " + Path()));
  EXPECT_FALSE(Exists(Path() + ".corrupt"));
  ASSERT_EQ(::rmdir(Path().c_str()), 0);
  EXPECT_TRUE(Sync());
  KXPreferences::discardCaches();
  EXPECT_EQ(Get("A"), Value::integer(1));
}

TEST_F(PreferencesTest, ImportCopiesALegacyDomainOnce)
{
  const std::string legacy = id + ".legacy";
  KXPreferences::setValue("Gatewayname", Value::string("gw"), legacy, User::CurrentUser, Host::AnyHost);
  KXPreferences::setValue("SecurityPasswordAES", Value::data({1, 2}), legacy, User::CurrentUser, Host::AnyHost);
  KXPreferences::setValue("Always_Online", Value::integer(1), legacy, User::CurrentUser, Host::AnyHost);
  ASSERT_TRUE(KXPreferences::synchronize(legacy, User::CurrentUser, Host::AnyHost));

  // An always-online installation is imported only when forced.
  EXPECT_FALSE(StoragePlistImport::storagePlistImport(id, User::CurrentUser, Host::AnyHost, legacy, false));
  EXPECT_FALSE(Get("Gatewayname"));
  EXPECT_TRUE(StoragePlistImport::storagePlistImport(id, User::CurrentUser, Host::AnyHost, legacy, true));
  EXPECT_EQ(Get("Gatewayname"), Value::string("gw"));
  EXPECT_EQ(Get("Temp\\SecurityPasswordExported"), Value::data({1, 2}));
  EXPECT_FALSE(Get("SecurityPasswordAES"));

  // A domain with settings is not imported into again; an empty legacy domain imports nothing.
  EXPECT_FALSE(StoragePlistImport::storagePlistImport(id, User::CurrentUser, Host::AnyHost, legacy, true));
  EXPECT_FALSE(
      StoragePlistImport::storagePlistImport(id + ".other", User::CurrentUser, Host::AnyHost, id + ".none", true));
  EXPECT_TRUE(StoragePlistImport::hasKey("Always_Online", legacy, User::CurrentUser, Host::AnyHost));
  EXPECT_TRUE(StoragePlistImport::storagePlistExists(id, User::CurrentUser, Host::AnyHost));
}

} // namespace PreferencesTests
