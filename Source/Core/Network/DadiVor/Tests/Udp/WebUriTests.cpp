#include "Core/Network/DadiVor/Udp/Web/WebUri.h"

#include <gmock/gmock.h>

namespace WebUriTests
{

using kxdadivor::WebUri;
using Parameters = std::vector<std::pair<std::string, std::string>>;

TEST(WebUri, SplitsTheParts)
{
  WebUri uri("x://host:8080/a/b?k=1&y=%41#top");
  EXPECT_EQ(uri.getScheme(), "x");
  EXPECT_EQ(uri.getAuthority(), "host:8080");
  EXPECT_EQ(uri.getPath().getSegments(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(uri.getPath().isAbsolute());
  EXPECT_EQ(uri.getPath().toString(), "/a/b");
  EXPECT_EQ(uri.getQuery().getItems(), (std::vector<std::string>{"k=1", "y=%41"}));
  EXPECT_EQ(uri.getQuery().getParameters(), (Parameters{{"k", "1"}, {"y", "A"}}));
  EXPECT_EQ(uri.getFragment(), "top");
  EXPECT_TRUE(WebUri("").isEmpty());
}

TEST(WebUri, PathsAndQueries)
{
  struct Case
  {
    const char* input;
    const char* path;
    Parameters parameters;
    bool empty;
  };
  const Case cases[] = {
      {"/metrics/report.html?view=main&filter=a&filter=b",
       "/metrics/report.html",
       {{"view", "main"}, {"filter", "a"}, {"filter", "b"}},
       false},
      {"/a/b/", "/a/b", {}, false},
      {"/", "/", {}, false},
      {"a//b", "a//b", {}, false},
      {"?k", "", {{"k", ""}}, false},
      {"??k", "", {{"k", ""}}, false},
      {"?a=1&&b", "", {{"a", "1"}, {"", ""}, {"b", ""}}, false},
      {"?k=1=2", "", {{"k", "1=2"}}, false},
      {"?a+b=%zz", "", {{"a+b", "%zz"}}, false},
  };
  for (const Case& c : cases)
  {
    WebUri uri(c.input);
    EXPECT_EQ(uri.getPath().toString(), c.path) << c.input;
    EXPECT_EQ(uri.getQuery().getParameters(), c.parameters) << c.input;
    EXPECT_EQ(uri.isEmpty(), c.empty) << c.input;
  }
  WebUri host("//host");
  EXPECT_EQ(host.getAuthority(), "host");
  EXPECT_TRUE(host.getPath().getSegments().empty());
  WebUri fragment("#f");
  EXPECT_EQ(fragment.getFragment(), "f");
  EXPECT_TRUE(fragment.getPath().getSegments().empty());
  EXPECT_TRUE(fragment.getQuery().getItems().empty());
}

} // namespace WebUriTests
