#include "Core/Backend/HttpClient/HttpResponseHeaders.h"

#include <gmock/gmock.h>

namespace BackendTests
{

using kxhttp::HttpResponseHeaders;
using testing::ElementsAre;

TEST(HttpResponseHeaders, KeepsTheLastResponsesValuesTrimmedAndFoundWithoutCase)
{
  HttpResponseHeaders headers;
  for (const char* line :
       {"HTTP/1.1 407 Proxy Authentication Required\r\n", "Proxy-Authenticate: NTLM\r\n",
        "HTTP/1.1 407 Proxy Authentication Required\r\n", "proxy-authenticate:  Basic realm=\"a:b\" \r\n",
        "PROXY-AUTHENTICATE: Negotiate\r\n", "no colon\r\n", "\r\n"})
    headers.AddLine(line);
  EXPECT_THAT(headers.Get("Proxy-Authenticate"), ElementsAre("Basic realm=\"a:b\"", "Negotiate"));
  EXPECT_TRUE(headers.Get("Via").empty());
}

TEST(HttpResponseHeaders, DropsWhatComesBeyondTheCap)
{
  HttpResponseHeaders headers;
  const std::string filler = "X-Filler: " + std::string(1000, 'f') + "\r\n";
  while (headers.GetBytes() + filler.size() <= HttpResponseHeaders::MaxBytes)
    headers.AddLine(filler);
  const std::size_t kept = headers.GetCount();
  headers.AddLine(filler);
  headers.AddLine("Proxy-Authenticate: Basic realm=\"late\"\r\n" + std::string(1100, ' '));
  EXPECT_EQ(headers.GetCount(), kept);
  EXPECT_LE(headers.GetBytes(), HttpResponseHeaders::MaxBytes);
  // A new response starts from nothing.
  headers.AddLine("HTTP/1.1 200 OK\r\n");
  headers.AddLine("Proxy-Authenticate: Basic\r\n");
  EXPECT_THAT(headers.Get("proxy-authenticate"), ElementsAre("Basic"));
}

} // namespace BackendTests
