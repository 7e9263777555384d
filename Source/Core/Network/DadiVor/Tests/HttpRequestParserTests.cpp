#include "Core/Network/DadiVor/HttpServer/HttpRequest.h"
#include "Core/Network/DadiVor/HttpServer/HttpRequestParser.h"

#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

namespace HttpRequestParserTests
{

using kxdadivor::HttpRequest;
using kxdadivor::HttpRequestParser;
using Result = HttpRequestParser::Result;

std::pair<Result, std::size_t> ParseAll(HttpRequestParser& parser, HttpRequest& request, const std::string& text)
{
  return parser.Parse(request, text.data(), text.size());
}

struct Case
{
  const char* name;
  std::string head;
  Result result;
};

class HttpRequestParserCases : public ::testing::TestWithParam<Case>
{
};

TEST_P(HttpRequestParserCases, GivesTheResult)
{
  HttpRequestParser parser;
  HttpRequest request;
  const std::pair<Result, std::size_t> result = ParseAll(parser, request, GetParam().head);
  EXPECT_EQ(GetParam().result, result.first);
  if (result.first == HttpRequestParser::Good)
  {
    EXPECT_EQ(GetParam().head.size(), result.second);
  }
}

const std::string Long(std::size_t n)
{
  return std::string(n, 'a');
}

INSTANTIATE_TEST_SUITE_P(
    Heads, HttpRequestParserCases,
    ::testing::Values(Case{"BareLf", "GET / HTTP/1.1\n\n", HttpRequestParser::Good},
                      Case{"CrLf", "GET / HTTP/1.1\r\nHost: a\r\n\r\n", HttpRequestParser::Good},
                      Case{"LeadingBlanks", "\r\n \t\nGET / HTTP/1.1\n\n", HttpRequestParser::Good},
                      Case{"CrInMethod", "GE\rT / HTTP/1.1\n\n", HttpRequestParser::Bad},
                      Case{"CrInUri", "GET /a\rb HTTP/1.1\n\n", HttpRequestParser::Bad},
                      Case{"NoMinorDigit", "GET / HTTP/1.\n\n", HttpRequestParser::Bad},
                      Case{"NoMajorDigit", "GET / HTTP/.1\n\n", HttpRequestParser::Bad},
                      Case{"NotHttp", "GET / HTTQ/1.1\n\n", HttpRequestParser::Bad},
                      Case{"ContinuationFirst", "GET / HTTP/1.1\n x\n\n", HttpRequestParser::Bad},
                      Case{"SpaceInName", "GET / HTTP/1.1\nA b: c\n\n", HttpRequestParser::Bad},
                      Case{"SeparatorInMethod", "G(T / HTTP/1.1\n\n", HttpRequestParser::Bad},
                      Case{"HighByteInValue", "GET / HTTP/1.1\nA: \x80\n\n", HttpRequestParser::Bad},
                      Case{"HighByteInLaterValue", "GET / HTTP/1.1\nA: b\xff\n\n", HttpRequestParser::Bad},
                      Case{"ControlInValue", "GET / HTTP/1.1\nA: b\x01\n\n", HttpRequestParser::Bad},
                      Case{"TabInValue", "GET / HTTP/1.1\nA: b\tc\n\n", HttpRequestParser::Good},
                      Case{"HighByteContinuation", "GET / HTTP/1.1\nA: b\n \x80\n\n", HttpRequestParser::Good},
                      // The limits: a peer cannot grow a head without bound or overflow the version.
                      Case{"LongestMethod", std::string(32, 'M') + " / HTTP/1.1\n\n", HttpRequestParser::Good},
                      Case{"MethodTooLong", std::string(33, 'M') + " / HTTP/1.1\n\n", HttpRequestParser::Bad},
                      Case{"LongestUri", "GET /" + Long(8191) + " HTTP/1.1\n\n", HttpRequestParser::Good},
                      Case{"UriTooLong", "GET /" + Long(8192) + " HTTP/1.1\n\n", HttpRequestParser::Bad},
                      Case{"FieldTooLong", "GET / HTTP/1.1\nA: " + Long(8192) + "\n\n", HttpRequestParser::Bad},
                      Case{"ContinuationTooLong", "GET / HTTP/1.1\nA: " + Long(8000) + "\n " + Long(200) + "\n\n",
                           HttpRequestParser::Bad},
                      Case{"VersionOverflow", "GET / HTTP/4294967297.1\n\n", HttpRequestParser::Bad},
                      Case{"MinorOverflow", "GET / HTTP/1.99999999999\n\n", HttpRequestParser::Bad},
                      Case{"LargestVersion", "GET / HTTP/999.999\n\n", HttpRequestParser::Good}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(HttpRequestParser, FillsTheRequest)
{
  HttpRequestParser parser;
  HttpRequest request;
  const std::string head = "POST /dout.aspx?s=1 HTTP/10.25\r\nContent-length: 12\r\nX-Empty:\n"
                           "Folded: a \r\n\t b\r\nSpaced:   two  \r\n\r\nBODY";
  const std::pair<Result, std::size_t> result = ParseAll(parser, request, head);
  ASSERT_EQ(HttpRequestParser::Good, result.first);
  EXPECT_EQ(head.size() - 4, result.second);
  EXPECT_EQ("POST", request.method);
  EXPECT_EQ("/dout.aspx?s=1", request.uri);
  EXPECT_EQ(10, request.http_version_major);
  EXPECT_EQ(25, request.http_version_minor);
  ASSERT_EQ(4u, request.headers.size());
  EXPECT_EQ("Content-length", request.headers[0].name);
  EXPECT_EQ("12", request.headers[0].value);
  EXPECT_EQ("X-Empty", request.headers[1].name);
  EXPECT_EQ("", request.headers[1].value);
  // A continuation joins the value without a space; only the first blank after ':' is dropped.
  EXPECT_EQ("a b", request.headers[2].value);
  EXPECT_EQ("  two  ", request.headers[3].value);
}

TEST(HttpRequestParser, SplitHeadGivesTheSameRequestAtEverySplit)
{
  const std::string head = "GET /a\xff HTTP/1.1\r\nHost: x\r\n y\r\nAccept: */*\r\n\r\n";
  HttpRequestParser whole;
  HttpRequest expected;
  ASSERT_EQ(HttpRequestParser::Good, ParseAll(whole, expected, head).first);
  EXPECT_EQ("/a\xff", expected.uri);
  for (std::size_t split = 1; split < head.size(); ++split)
  {
    HttpRequestParser parser;
    HttpRequest request;
    const std::pair<Result, std::size_t> first = parser.Parse(request, head.data(), split);
    ASSERT_EQ(HttpRequestParser::NeedMore, first.first) << split;
    ASSERT_EQ(split, first.second);
    const std::pair<Result, std::size_t> second = parser.Parse(request, head.data() + split, head.size() - split);
    ASSERT_EQ(HttpRequestParser::Good, second.first) << split;
    EXPECT_EQ(expected.uri, request.uri);
    ASSERT_EQ(expected.headers.size(), request.headers.size());
    EXPECT_EQ(expected.headers[0].value, request.headers[0].value);
    EXPECT_EQ("xy", request.headers[0].value);
  }
}

TEST(HttpRequestParser, BadByteIsCountedAndEarlierBytesStay)
{
  HttpRequestParser parser;
  HttpRequest request;
  const std::pair<Result, std::size_t> result = ParseAll(parser, request, "GET /ab\x01zzz");
  EXPECT_EQ(HttpRequestParser::Bad, result.first);
  EXPECT_EQ(8u, result.second);
  EXPECT_EQ("/ab", request.uri);
}

TEST(HttpRequestParser, HeaderCountAndHeadLengthAreBounded)
{
  std::string head = "GET / HTTP/1.1\n";
  for (std::size_t i = 0; i < HttpRequestParser::MaxHeaderCount; ++i)
    head += "H: v\n";
  {
    HttpRequestParser parser;
    HttpRequest request;
    EXPECT_EQ(HttpRequestParser::Good, ParseAll(parser, request, head + "\n").first);
  }
  {
    HttpRequestParser parser;
    HttpRequest request;
    EXPECT_EQ(HttpRequestParser::Bad, ParseAll(parser, request, head + "H: v\n\n").first);
  }
  // Within every per-field limit but longer than a head may be.
  std::string longHead = "GET / HTTP/1.1\n";
  for (int i = 0; i < 9; ++i)
    longHead += "H: " + Long(8000) + "\n";
  HttpRequestParser parser;
  HttpRequest request;
  const std::pair<Result, std::size_t> result = ParseAll(parser, request, longHead + "\n");
  EXPECT_EQ(HttpRequestParser::Bad, result.first);
  EXPECT_EQ(HttpRequestParser::MaxHeadLength + 1, result.second); // the refused byte counts
}

TEST(HttpRequestParser, ResetStartsTheNextHeadFromScratch)
{
  HttpRequestParser parser;
  HttpRequest request;
  const std::string big = "GET / HTTP/1.1\nH: " + Long(8000) + "\n\n";
  for (int i = 0; i < 12; ++i) // more than one head's limit in total
  {
    request.Clear();
    ASSERT_EQ(HttpRequestParser::Good, ParseAll(parser, request, big).first) << i;
    parser.Reset();
    EXPECT_EQ(0u, parser.GetState());
  }
}

TEST(HttpRequestParser, StreambufParseConsumesWhatItTook)
{
  boost::asio::streambuf buffer;
  const std::string text = "GET / HTTP/1.0\r\n\r\nrest";
  buffer.sputn(text.data(), static_cast<std::streamsize>(text.size()));
  HttpRequestParser parser;
  HttpRequest request;
  const std::pair<Result, std::size_t> result = parser.Parse(request, buffer);
  EXPECT_EQ(HttpRequestParser::Good, result.first);
  EXPECT_EQ(text.size() - 4, result.second);
  EXPECT_EQ(4u, buffer.size());
  EXPECT_EQ(0, request.http_version_minor);
}

} // namespace HttpRequestParserTests
