#include "Core/Helper/DataStream/CCmdDataStreamException.h"
#include "Core/Helper/Encryption/CEncryptionError.h"
#include "Core/Helper/MachineIdentity/MIDHistoryNotFoundException.h"
#include "Core/Helper/SessionSecurity/SessionSecurityCommandsError.h"
#include "Core/Helper/Statistics/StatisticsEventBurnedException.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/Std/Portability.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Core/Helper/TextHelpers/StringConversionErrorCategory.h"
#include "TestSupport/Hex.h"
#include "TestSupport/TestRoot.h"

#include <boost/locale/encoding_errors.hpp>
#include <boost/system/error_code.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <netdb.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace StdTestsDetail
{

std::string Bytes(std::initializer_list<unsigned int> values)
{
  std::string text;
  for (unsigned int value : values)
    text.push_back(static_cast<char>(value));
  return text;
}

std::wstring Wide(std::initializer_list<std::uint32_t> codePoints)
{
  std::wstring text;
  for (std::uint32_t codePoint : codePoints)
    text.push_back(static_cast<wchar_t>(codePoint));
  return text;
}

std::string CodePoints(const std::wstring& text)
{
  std::ostringstream out;
  out << std::hex;
  for (std::size_t i = 0; i < text.size(); ++i)
    out << (i ? "," : "") << static_cast<std::uint32_t>(text[i]);
  return out.str();
}

} // namespace StdTestsDetail

using namespace StdTestsDetail;

// --- Exceptions -------------------------------------------------------------------------------

TEST(CExceptionTest, ConstructorsSetMessageAndCode)
{
  static_assert(std::is_nothrow_constructible<kxstd::CException, const std::wstring&>::value, "");
  static_assert(std::is_nothrow_constructible<kxstd::CException, int, const std::string&>::value, "");

  const kxstd::CSerializationException serialization;
  EXPECT_EQ(9, serialization.GetErrorCode());
  EXPECT_STREQ("", serialization.what());

  const kxstd::CException codeOnly(7);
  EXPECT_EQ(7, codeOnly.GetErrorCode());
  EXPECT_STREQ("", codeOnly.what());

  const kxstd::CException both(3, "three");
  EXPECT_EQ(3, both.GetErrorCode());
  EXPECT_STREQ("three", both.what());

  const kxstd::CException narrow(std::string("narrow"));
  EXPECT_EQ(0, narrow.GetErrorCode());
  EXPECT_STREQ("narrow", narrow.what());

  // Wide messages become UTF-8.
  const kxstd::CException wide(std::wstring(L"Gr\u00FC\u00DFe \u20AC \U0001F600"));
  EXPECT_EQ(0, wide.GetErrorCode());
  EXPECT_EQ("Gr\xC3\xBC\xC3\x9F"
            "e \xE2\x82\xAC \xF0\x9F\x98\x80",
            std::string(wide.what()));
}

TEST(CExceptionTest, WideMessageThatIsNotUnicodeGivesEmptyMessage)
{
  for (const std::wstring& text : {Wide({'a', 0xD800, 'b'}), Wide({'a', 0xDC00}), Wide({0x110000}), Wide({0xFFFFFFFF})})
  {
    const kxstd::CException exception(text);
    EXPECT_STREQ("", exception.what()) << CodePoints(text);
    EXPECT_EQ(0, exception.GetErrorCode());
  }
}

TEST(CExceptionTest, HelperExceptionsKeepTextAndCodeWhenCaughtAsBase)
{
  struct Case
  {
    std::function<void()> thrower;
    std::string what;
    int code;
  };
  const Case cases[] = {
      {[] {
         throw kxhelper::CEncryptionError("DecryptByteArrayWithPadding: Invalid Ciphertext, ciphertext too short");
       },
       "DecryptByteArrayWithPadding: Invalid Ciphertext, ciphertext too short", 5},
      {[] { throw kxhelper::CCmdDataStreamException("CCmdDataStream::ValidityCheck(): wrong command type: 5"); },
       "CCmdDataStream::ValidityCheck(): wrong command type: 5", 0},
      {[] { throw kxhelper::MIDHistoryNotFoundException(); }, "MIDHistoryNotFoundException", 0},
      // The identity key joins its parts with U+001F; the text shows them as N-L-G-E.
      {[] {
         throw kxhelper::StatisticsEventBurnedException("n\x1Fl\x1Fg\x1F"
                                                        "e");
       },
       "n-l-g-e", 0},
      {[] { throw kxhelper::StatisticsEventBurnedException("\x1F\x1F\x1F"); }, "---", 0},
  };
  for (const Case& c : cases)
  {
    try
    {
      c.thrower();
      ADD_FAILURE() << "nothing thrown for " << c.what;
    }
    catch (const kxstd::CException& exception)
    {
      EXPECT_EQ(c.what, exception.what());
      EXPECT_EQ(c.code, exception.GetErrorCode()) << c.what;
    }
  }
}

// --- Error categories -------------------------------------------------------------------------

TEST(ErrorCategoryTest, NamesAndMessages)
{
  const boost::system::error_category& conversion = kxstd::GetStringConversionErrorCategory();
  const boost::system::error_category& security = GetSessionSecurityCommandsErrorCategory();
  EXPECT_STREQ("string conversion error", conversion.name());
  EXPECT_STREQ("BlockConditionsCommand", security.name());

  struct Case
  {
    const boost::system::error_category* category;
    int value;
    const char* message;
  };
  const Case cases[] = {
      {&conversion, 0, "success"},
      {&conversion, 1, "boost::locale::conv::conversion_error"},
      {&conversion, 2, "unknown error value in StringConversionErrorCategory::message"},
      {&conversion, -1, "unknown error value in StringConversionErrorCategory::message"},
      {&security, 0, "no error"},
      {&security, 1, "invalid protocol version"},
      {&security, 7, "unknown"},
      {&security, -1, "unknown"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.message, c.category->message(c.value)) << c.category->name() << " " << c.value;
}

TEST(ErrorCategoryTest, MadeCodesCarryTheirCategoryAndFailUnlessZero)
{
  const boost::system::error_code ok = MakeSessionSecurityCommandsError(0);
  EXPECT_FALSE(ok);
  EXPECT_EQ(GetSessionSecurityCommandsErrorCategory(), ok.category());

  const boost::system::error_code failed = MakeSessionSecurityCommandsError(1);
  EXPECT_TRUE(failed);
  EXPECT_EQ(1, failed.value());
  EXPECT_EQ("invalid protocol version", failed.message());
  EXPECT_NE(failed, boost::system::error_code(1, boost::system::generic_category()));

  const boost::system::error_code conversion =
      kxstd::MakeStringConversionError(kxstd::StringConversionError::ConversionError);
  EXPECT_TRUE(conversion);
  EXPECT_EQ(kxstd::GetStringConversionErrorCategory(), conversion.category());
  EXPECT_NE(conversion, failed);
}

// --- UTF conversions --------------------------------------------------------------------------

namespace StdTestsDetail
{
struct Utf8Case
{
  const char* name;
  std::string bytes;
  bool valid;
  std::wstring lenient;
};

const std::vector<Utf8Case>& Utf8Cases()
{
  static const std::vector<Utf8Case> cases = {
      {"empty", "", true, L""},
      {"ascii with NUL", Bytes({0x61, 0x00, 0x62}), true, Wide({'a', 0, 'b'})},
      {"two bytes", Bytes({0xC3, 0xA9}), true, Wide({0xE9})},
      {"three bytes", Bytes({0xE2, 0x82, 0xAC}), true, Wide({0x20AC})},
      {"four bytes", Bytes({0xF0, 0x9F, 0x98, 0x80}), true, Wide({0x1F600})},
      {"last code point", Bytes({0xF4, 0x8F, 0xBF, 0xBF}), true, Wide({0x10FFFF})},
      {"noncharacter U+FFFE", Bytes({0xEF, 0xBF, 0xBE}), true, Wide({0xFFFE})},
      {"invalid lead FF", Bytes({0x61, 0xFF, 0x62}), false, L"ab"},
      {"lead F5", Bytes({0xF5, 0x80, 0x80, 0x80, 0x61}), false, L"a"},
      {"lone continuation", Bytes({0x80, 0x61, 0xBF}), false, L"a"},
      {"overlong two bytes C0", Bytes({0xC0, 0xAF, 0x61}), false, L"a"},
      {"overlong two bytes C1", Bytes({0xC1, 0xBF}), false, L""},
      {"overlong three bytes", Bytes({0xE0, 0x80, 0xAF, 0x61}), false, L"a"},
      {"overlong four bytes", Bytes({0xF0, 0x80, 0x80, 0xAF}), false, L""},
      {"high surrogate", Bytes({0xED, 0xA0, 0x80, 0x61}), false, L"a"},
      {"low surrogate", Bytes({0xED, 0xBF, 0xBF}), false, L""},
      {"encoded surrogate pair", Bytes({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}), false, L""},
      {"above U+10FFFF", Bytes({0xF4, 0x90, 0x80, 0x80, 0x62}), false, L"b"},
      {"truncated at end", Bytes({0x61, 0xE2, 0x82}), false, L"a"},
      {"truncated four bytes at end", Bytes({0xF0, 0x9F, 0x98}), false, L""},
      // Only the cut-off sequence is dropped: the byte that breaks it is decoded again.
      {"truncated before ascii", Bytes({0xE2, 0x82, 0x61}), false, L"a"},
      {"truncated before two bytes", Bytes({0xE2, 0x82, 0xC3, 0xA9}), false, Wide({0xE9})},
      {"truncated before four bytes", Bytes({0xF0, 0x9F, 0xF0, 0x9F, 0x98, 0x80}), false, Wide({0x1F600})},
  };
  return cases;
}
} // namespace StdTestsDetail

TEST(StringConversionTest, Utf8ToWideFormsFollowTheDecodingRules)
{
  for (const Utf8Case& c : Utf8Cases())
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.lenient, kxstd::Utf8ToWString(c.bytes));
    EXPECT_EQ(c.lenient, kxstd::ConvertFromUtf8(c.bytes, true));
    EXPECT_EQ(c.valid ? c.lenient : std::wstring(), kxstd::ConvertFromUtf8(c.bytes, false));
    EXPECT_EQ(c.valid ? c.lenient : std::wstring(), kxstd::Utf8ToWide(c.bytes, false));

    boost::system::error_code ec = MakeSessionSecurityCommandsError(1);
    EXPECT_EQ(c.lenient, kxstd::Utf8ToWide(c.bytes, ec));
    if (c.valid)
      EXPECT_EQ(boost::system::error_code(), ec); // value 0 in the system category
    else
      EXPECT_EQ(kxstd::MakeStringConversionError(kxstd::StringConversionError::ConversionError), ec);

    bool error = !c.valid;
    EXPECT_EQ(c.valid ? c.lenient : std::wstring(), Utf82WStringEC(c.bytes, error));
    EXPECT_EQ(!c.valid, error);

    if (c.valid)
    {
      EXPECT_EQ(c.lenient, kxstd::Utf8ToWStringStrict(c.bytes));
      EXPECT_EQ(c.bytes, kxstd::WStringToUtf8Strict(c.lenient));
    }
    else
    {
      try
      {
        kxstd::Utf8ToWStringStrict(c.bytes);
        ADD_FAILURE() << "strict conversion accepted malformed input";
      }
      catch (const boost::locale::conv::conversion_error& e)
      {
        EXPECT_STREQ("Conversion failed", e.what());
      }
    }
  }
}

TEST(StringConversionTest, WideToUtf8FormsDropSurrogatesAndValuesAboveTheLastCodePoint)
{
  struct Case
  {
    std::wstring wide;
    bool valid;
    std::string lenient;
  };
  const Case cases[] = {
      {L"", true, ""},
      {Wide({'a', 0xE9, 0x20AC, 0x1F600}), true, "a" + Bytes({0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80})},
      {Wide({0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF}), true,
       Bytes({0x7F, 0xC2, 0x80, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF, 0xF0, 0x90, 0x80, 0x80, 0xF4, 0x8F,
              0xBF, 0xBF})},
      {Wide({'a', 0xD800, 'b'}), false, "ab"},
      {Wide({0xDFFF, 'c'}), false, "c"},
      {Wide({0xD83D, 0xDE00}), false, ""}, // a UTF-16 pair is no code point in UTF-32
      {Wide({'a', 0x110000}), false, "a"},
      {Wide({0xFFFFFFFF, 'z'}), false, "z"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(CodePoints(c.wide));
    EXPECT_EQ(c.lenient, kxstd::WStringToUtf8(c.wide));
    EXPECT_EQ(c.lenient, kxstd::ConvertToUtf8(c.wide, true));
    EXPECT_EQ(c.valid ? c.lenient : std::string(), kxstd::ConvertToUtf8(c.wide, false));
    EXPECT_EQ(c.valid ? c.lenient : std::string(), kxstd::WideToUtf8(c.wide, false));
    boost::system::error_code ec;
    EXPECT_EQ(c.lenient, kxstd::WideToUtf8(c.wide, ec));
    EXPECT_EQ(c.valid ? boost::system::error_code()
                      : kxstd::MakeStringConversionError(kxstd::StringConversionError::ConversionError),
              ec);
    if (c.valid)
      EXPECT_EQ(c.lenient, kxstd::WStringToUtf8Strict(c.wide));
    else
      EXPECT_THROW(kxstd::WStringToUtf8Strict(c.wide), boost::locale::conv::conversion_error);
  }
}

namespace StdTestsDetail
{
// Runs Python's codecs over the inputs: per line "valid lenient-code-points" where lenient is
// the "ignore" error handler's result. Empty when python3 cannot be run.
std::vector<std::string> PythonResults(const std::vector<std::string>& inputLines)
{
  const std::string path = zeliotest::TestRoot() + "/python-utf-input.txt";
  {
    std::ofstream file(path);
    for (const std::string& line : inputLines)
      file << line << '\n';
  }
  const std::string script = "import sys\n"
                             "for line in sys.stdin.read().split('\\n')[:-1]:\n"
                             "    kind, _, arg = line.partition(' ')\n"
                             "    if kind == 'N':\n"
                             "        data = bytes.fromhex(arg)\n"
                             "        try:\n"
                             "            data.decode('utf-8'); ok = 1\n"
                             "        except UnicodeDecodeError:\n"
                             "            ok = 0\n"
                             "        out = ','.join('%x' % ord(ch) for ch in data.decode('utf-8', 'ignore'))\n"
                             "    else:\n"
                             "        text = ''.join(chr(int(v, 16)) for v in arg.split(',') if v)\n"
                             "        try:\n"
                             "            text.encode('utf-8'); ok = 1\n"
                             "        except UnicodeEncodeError:\n"
                             "            ok = 0\n"
                             "        out = text.encode('utf-8', 'ignore').hex()\n"
                             "    print(ok, out)\n";
  const std::string command = "python3 -c \"" + [&] {
    std::string escaped;
    for (char ch : script)
    {
      if (ch == '"' || ch == '\\' || ch == '$' || ch == '`')
        escaped.push_back('\\');
      escaped.push_back(ch);
    }
    return escaped;
  }() + "\" < " + path + " 2>/dev/null";
  std::vector<std::string> results;
  if (FILE* pipe = popen(command.c_str(), "r"))
  {
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe))
    {
      std::string line(buffer);
      if (!line.empty() && line.back() == '\n')
        line.pop_back();
      results.push_back(line);
    }
    if (pclose(pipe) != 0)
      results.clear();
  }
  return results;
}
} // namespace StdTestsDetail

TEST(StringConversionTest, AgreesWithPythonCodecsOnGeneratedInput)
{
  // Bytes and code points around every boundary of the decoding rules, mixed pseudo-randomly.
  const unsigned int byteAlphabet[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
                                       0xDF, 0xE0, 0xE1, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xFF};
  const std::uint32_t codePointAlphabet[] = {0x41,   0x7F,   0x80,   0x7FF,  0x800,  0xD7FF,  0xD800,
                                             0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFF, 0x10000, 0x10FFFF};
  std::uint32_t state = 12345;
  auto next = [&state](std::uint32_t bound) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % bound;
  };

  std::vector<std::string> lines;
  std::vector<std::string> expected;
  auto addNarrow = [&](const std::string& bytes) {
    lines.push_back("N " + zeliotest::ToHex(bytes));
    boost::system::error_code ec;
    const std::wstring wide = kxstd::Utf8ToWide(bytes, ec);
    expected.push_back(std::string(ec ? "0 " : "1 ") + CodePoints(wide));
  };
  auto addWide = [&](const std::wstring& wide) {
    lines.push_back("W " + CodePoints(wide));
    boost::system::error_code ec;
    const std::string narrow = kxstd::WideToUtf8(wide, ec);
    expected.push_back(std::string(ec ? "0 " : "1 ") + zeliotest::ToHex(narrow));
  };

  for (const Utf8Case& c : Utf8Cases())
    addNarrow(c.bytes);
  for (int i = 0; i < 2000; ++i)
  {
    std::string bytes;
    const std::uint32_t length = next(9);
    for (std::uint32_t j = 0; j < length; ++j)
      bytes.push_back(static_cast<char>(byteAlphabet[next(sizeof byteAlphabet / sizeof byteAlphabet[0])]));
    addNarrow(bytes);
  }
  for (int i = 0; i < 500; ++i)
  {
    std::wstring wide;
    const std::uint32_t length = next(5);
    for (std::uint32_t j = 0; j < length; ++j)
      wide.push_back(
          static_cast<wchar_t>(codePointAlphabet[next(sizeof codePointAlphabet / sizeof codePointAlphabet[0])]));
    addWide(wide);
  }

  const std::vector<std::string> python = PythonResults(lines);
  if (python.empty())
    GTEST_SKIP() << "python3 is not available";
  ASSERT_EQ(expected.size(), python.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(python[i], expected[i]) << lines[i];
}

// --- Portability functions --------------------------------------------------------------------

TEST(PortabilityTest, GetTickCountReadsTheMonotonicClockInMilliseconds)
{
  auto monotonicMs = [] {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u + now.tv_nsec / 1000000);
  };
  const std::uint32_t before = monotonicMs();
  const std::uint32_t tick = GetTickCount();
  const std::uint32_t after = monotonicMs();
  // Unsigned differences, as callers use them, so a wrap in between does not matter.
  EXPECT_LE(static_cast<std::uint32_t>(tick - before), static_cast<std::uint32_t>(after - before));
}

TEST(PortabilityTest, ThreadIdAndLastErrorBelongToTheCallingThread)
{
  EXPECT_TRUE(pthread_equal(pthread_self(), GetCurrentThreadId()));
  errno = ENOENT;
  EXPECT_EQ(ENOENT, GetLastError());

  pthread_t other{};
  int otherError = 0;
  std::thread([&] {
    other = GetCurrentThreadId();
    errno = EACCES;
    otherError = GetLastError();
  }).join();
  EXPECT_FALSE(pthread_equal(pthread_self(), other));
  EXPECT_EQ(EACCES, otherError);
  errno = ENOENT;
  EXPECT_EQ(ENOENT, GetLastError());
}

TEST(PortabilityTest, WSAGetLastErrorReturnsTheResolverErrorNotErrno)
{
  // A name longer than DNS allows fails inside the resolver without sending a query.
  const std::string tooLong(300, 'a');
  errno = 0;
  ASSERT_EQ(nullptr, gethostbyname(tooLong.c_str()));
  errno = EINTR;
  EXPECT_THAT(WSAGetLastError(), testing::AnyOf(HOST_NOT_FOUND, NO_RECOVERY));
  EXPECT_EQ(EINTR, GetLastError());
}
