#include "Core/Helper/Tests/FakeTool.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Core/Helper/Url/URLSchema.h"
#include "Core/Helper/Url/UrlUtilities.h"
#include "TestSupport/Hex.h"
#include "TestSupport/LogCapture.h"

#include <gmock/gmock.h>

#include <map>

namespace UrlUtilitiesTestsDetail
{

using Parameters = std::map<std::wstring, std::wstring>;
using kxurlutils::URLSchema;

TEST(UrlUtilitiesSchema, DecodesPathAndParameters)
{
  struct Case
  {
    const wchar_t* link;
    const wchar_t* path;
    Parameters parameters;
  } cases[] = {
      {L"join?id=123&pw=a%20b", L"join", {{L"id", L"123"}, {L"pw", L"a b"}}},
      {L"meeting/?x=1", L"meeting", {{L"x", L"1"}}},
      {L"/", L"", {}},
      {L"a//", L"a/", {}},
      {L"a??b=1", L"a", {{L"b", L"1"}}},
      {L"a?x=1&&y=2", L"a", {{L"x", L"1"}, {L"y", L"2"}}},
      {L"a?x=1&x=2", L"a", {{L"x", L"1"}}},
      {L"a?flag", L"a", {{L"flag", L""}}},
      {L"a?p=q=r", L"a", {{L"p", L"q=r"}}},
      {L"host%2Fmeeting?na%6De=J%C3%BCrgen+M", L"host/meeting", {{L"name", L"J\u00FCrgen+M"}}},
      {L"plain", L"plain", {}},
      {L"", L"", {}},
      {L"a?k=%FFx", L"a", {{L"k", L"x"}}},
      {L"a?k=v%00w", L"a", {{L"k", L"v"}}},
  };
  for (const Case& c : cases)
  {
    const URLSchema schema(c.link);
    EXPECT_EQ(schema.GetPath(), c.path) << c.link;
    EXPECT_EQ(schema.GetParameters(), c.parameters) << c.link;
  }
}

TEST(UrlUtilitiesSchema, TooManySegmentsAreLogged)
{
  zeliotest::LogCapture capture;
  const URLSchema schema(L"a?b?c");
  EXPECT_EQ(schema.GetPath(), L"");
  EXPECT_TRUE(schema.GetParameters().empty());
  EXPECT_THAT(capture.Texts(), testing::ElementsAre(L"DecodeURLSchema: invalid segments structure"));

  std::wstring value = L"untouched";
  EXPECT_FALSE(schema.GetParameter(L"b", value));
  EXPECT_EQ(value, L"untouched");
  EXPECT_TRUE(URLSchema(L"x?b=2").GetParameter(L"b", value));
  EXPECT_EQ(value, L"2");
}

TEST(UrlUtilitiesEscaping, EscapeAndUnescape)
{
  EXPECT_EQ(kxurlutils::EscapeW(L"a b/\u00FC"), L"a%20b%2F%C3%BC");
  EXPECT_EQ(kxurlutils::EscapeW(L"AZaz09-._~"), L"AZaz09-._~");
  EXPECT_EQ(kxurlutils::EscapeW(L""), L"");
  EXPECT_EQ(kxurlutils::EscapeW(std::wstring(L"a\0b", 3)), L"a%00b");
  EXPECT_EQ(kxurlutils::EscapeW(std::wstring(L"a") + wchar_t(0xD800)), L"");

  EXPECT_EQ(kxurlutils::UnescapeW(L"%C3%bc+%20%4"), L"\u00FC+ %4");
  EXPECT_EQ(kxurlutils::UnescapeW(L"%FF"), L"");
  EXPECT_EQ(kxurlutils::UnescapeW(L"a%00b"), std::wstring(L"a\0b", 3));
  EXPECT_EQ(kxurlutils::Unescape("a%00b%FF"), std::string("a\0b\xFF", 4));
  EXPECT_EQ(kxurlutils::Unescape(""), "");
}

// Python's urllib.parse is the reference: quote with nothing safe leaves exactly the
// unreserved characters, and unquote_to_bytes decodes as libcurl does.
TEST(UrlUtilitiesEscaping, AgreesWithPythonUrllib)
{
  std::vector<std::string> texts;
  std::string ascii;
  for (int c = 1; c < 128; ++c)
    ascii += static_cast<char>(c);
  texts.push_back(ascii);
  texts.push_back("Gr\xC3\xBC\xC3\x9F"
                  "e aus K\xC3\xB6ln & \xE2\x82\xAC 100% \xF0\x9F\x98\x80");
  texts.push_back("%41%4g%%2%7e+%C3");
  const std::optional<std::string> output = zeliotest::RunPython(R"(
import sys, urllib.parse
out = []
for text in sys.argv[1:-1]:
    out.append(urllib.parse.quote(text, safe=''))
    out.append(urllib.parse.unquote_to_bytes(text).hex())
open(sys.argv[-1], 'w').write('\n'.join(out))
)",
                                                                 texts);
  if (!output)
    GTEST_SKIP() << "python3 is not available";
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start <= output->size())
  {
    const std::string::size_type end = std::min(output->find('\n', start), output->size());
    lines.push_back(output->substr(start, end - start));
    start = end + 1;
  }
  ASSERT_EQ(lines.size(), texts.size() * 2);
  for (size_t i = 0; i < texts.size(); ++i)
  {
    EXPECT_EQ(kxstd::WStringToUtf8(kxurlutils::EscapeW(kxstd::Utf8ToWString(texts[i]))), lines[2 * i]) << i;
    EXPECT_EQ(zeliotest::ToHex(kxurlutils::Unescape(texts[i])), lines[2 * i + 1]) << i;
  }
}

} // namespace UrlUtilitiesTestsDetail
