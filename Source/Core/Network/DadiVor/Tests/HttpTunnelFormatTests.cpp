#include "Core/Network/DadiVor/HttpServer/HttpTunnelFormat.h"

#include <gmock/gmock.h>

#include <string>

namespace HttpTunnelFormatTests
{

using kxdadivor::HttpTunnelFormat;
using Direction = HttpTunnelFormat::Direction;

TEST(HttpTunnelFormat, UrlsCarryTheKeysInOrder)
{
  EXPECT_EQ("http://example.net/din.aspx?s=00000000&id=0&client=Portwell&p=10000001",
            HttpTunnelFormat::CreateUrlString("example.net", Direction::Download, 0, false, 0, 10000001));
  EXPECT_EQ("http://10.1.2.3/dout.aspx?s=12345678&m=fast&id=987654321&client=Portwell&p=10000042",
            HttpTunnelFormat::CreateUrlString("10.1.2.3", Direction::Upload, 12345678, true, 987654321, 10000042));
  EXPECT_EQ("http://[::1]/din.aspx?s=10000001&id=5&client=Portwell&p=10000002",
            HttpTunnelFormat::CreateUrlString("::1", Direction::Download, 10000001, false, 5, 10000002));
  EXPECT_EQ("http://[2001:db8::7]/cname.aspx", HttpTunnelFormat::CreateCnameUrlString("2001:db8::7"));
  // A host text that names a port is used as given.
  EXPECT_EQ("http://host:8080/cname.aspx", HttpTunnelFormat::CreateCnameUrlString("host:8080"));
}

TEST(HttpTunnelFormat, PacketNumbersAndSessionIDs)
{
  uint32_t counter = HttpTunnelFormat::FirstPacketNumber;
  EXPECT_EQ(10000001u, HttpTunnelFormat::NextPacketNumber(counter));
  EXPECT_EQ(10000002u, HttpTunnelFormat::NextPacketNumber(counter));
  EXPECT_EQ("00000000", HttpTunnelFormat::FormatSessionID(0));
  EXPECT_EQ(10000001u, HttpTunnelFormat::NextSessionID(0));
  EXPECT_EQ(10000002u, HttpTunnelFormat::NextSessionID(10000001));
  EXPECT_EQ(10000001u, HttpTunnelFormat::NextSessionID(99999999));
}

TEST(HttpTunnelFormat, SessionAnswersRoundTrip)
{
  const std::string normal = HttpTunnelFormat::BuildSessionAnswer(12345678, false);
  EXPECT_EQ(std::string("\x17\x24"
                        "12345678"),
            normal);
  EXPECT_EQ(12345678u, HttpTunnelFormat::ParseSessionAnswer(normal, false).value_or(0));
  const std::string fast = HttpTunnelFormat::BuildSessionAnswer(10000001, true);
  EXPECT_EQ(std::string("\x17\x24"
                        "fast10000001"),
            fast);
  EXPECT_EQ(10000001u, HttpTunnelFormat::ParseSessionAnswer(fast, true).value_or(0));
  // More than 14 bytes is still an answer: the caller sees the collected echo and falls back.
  EXPECT_EQ(10000001u, HttpTunnelFormat::ParseSessionAnswer(fast + "ZoX", true).value_or(0));
}

TEST(HttpTunnelFormat, RefusedSessionAnswers)
{
  const std::string prefix("\x17\x24", 2);
  for (const std::string& body :
       {prefix + "1234567", prefix + "123456789", std::string("\x17\x25") + "12345678", prefix + "1234567x",
        prefix + "00000000", prefix + "-1234567", std::string(), std::string("\x17", 1)})
    EXPECT_FALSE(HttpTunnelFormat::ParseSessionAnswer(body, false)) << body;
  for (const std::string& body :
       {prefix + "fast1234567", prefix + "slow12345678", prefix + "fast1234567x", prefix + "12345678fast"})
    EXPECT_FALSE(HttpTunnelFormat::ParseSessionAnswer(body, true)) << body;
}

TEST(HttpTunnelFormat, FastEcho)
{
  const std::string text = HttpTunnelFormat::HttpFastTestText;
  ASSERT_EQ(3u, text.size());
  EXPECT_EQ(std::string::npos, text.find('0'));
  std::string echo;
  for (std::size_t i = 0; i < 3; ++i)
    echo += HttpTunnelFormat::FastEchoByte(i, text[i]);
  EXPECT_TRUE(HttpTunnelFormat::IsFastEchoValid(echo));
  // The fallback body and any other byte come back as '0'.
  echo.clear();
  const std::string sent = std::string("0") + text[1] + "?";
  for (std::size_t i = 0; i < 3; ++i)
    echo += HttpTunnelFormat::FastEchoByte(i, sent[i]);
  EXPECT_EQ(std::string("0") + text[1] + "0", echo);
  EXPECT_FALSE(HttpTunnelFormat::IsFastEchoValid(echo));
  EXPECT_FALSE(HttpTunnelFormat::IsFastEchoValid("000"));
}

TEST(HttpTunnelFormat, StatusSuccess)
{
  EXPECT_TRUE(HttpTunnelFormat::IsTransferStatusSuccess(200));
  EXPECT_TRUE(HttpTunnelFormat::IsTransferStatusSuccess(204));
  EXPECT_FALSE(HttpTunnelFormat::IsTransferStatusSuccess(201));
  EXPECT_FALSE(HttpTunnelFormat::IsTransferStatusSuccess(407));
  EXPECT_TRUE(HttpTunnelFormat::IsCnameStatusSuccess(201));
  EXPECT_TRUE(HttpTunnelFormat::IsCnameStatusSuccess(299));
  EXPECT_FALSE(HttpTunnelFormat::IsCnameStatusSuccess(300));
  EXPECT_FALSE(HttpTunnelFormat::IsCnameStatusSuccess(199));
}

} // namespace HttpTunnelFormatTests
