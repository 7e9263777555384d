#include "Core/Network/DadiVor/HttpServer/HttpTunnelFormat.h"

#include <boost/asio/ip/address_v6.hpp>

#include <cstdio>

namespace kxdadivor
{

const char* const HttpTunnelFormat::DownloadPath = "/din.aspx";
const char* const HttpTunnelFormat::UploadPath = "/dout.aspx";
const char* const HttpTunnelFormat::CnamePath = "/cname.aspx";
const char* const HttpTunnelFormat::ClientName = "Portwell";
const char* const HttpTunnelFormat::HttpFastTestText = "ZoX";
const char* const HttpTunnelFormat::HttpFastFallbackText = "000";

namespace HttpTunnelFormatDetail
{

const char SessionAnswerPrefix[] = {0x17, 0x24};
const char FastMarker[] = "fast";

std::string HostText(const std::string& host)
{
  boost::system::error_code error;
  boost::asio::ip::make_address_v6(host, error);
  return error ? host : "[" + host + "]";
}

// Eight decimal digits at `offset`; nothing when any is not a digit.
boost::optional<uint32_t> ReadEightDigits(const std::string& text, std::size_t offset)
{
  if (text.size() < offset + 8)
    return boost::none;
  uint32_t value = 0;
  for (std::size_t i = offset; i < offset + 8; ++i)
  {
    const char c = text[i];
    if (c < '0' || c > '9')
      return boost::none;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  return value;
}

} // namespace HttpTunnelFormatDetail

namespace HTFD = HttpTunnelFormatDetail;

std::string HttpTunnelFormat::FormatSessionID(uint32_t sessionID)
{
  return sessionID == 0 ? std::string("00000000") : std::to_string(sessionID);
}

uint32_t HttpTunnelFormat::NextSessionID(uint32_t sessionID)
{
  return (sessionID < FirstSessionID || sessionID >= LastSessionID) ? FirstSessionID : sessionID + 1;
}

uint32_t HttpTunnelFormat::NextPacketNumber(uint32_t& counter)
{
  return ++counter;
}

std::string HttpTunnelFormat::CreateUrlString(const std::string& host, Direction direction, uint32_t sessionID,
                                              bool fast, uint32_t clientID, uint32_t packetNumber)
{
  std::string url = "http://" + HTFD::HostText(host);
  url += direction == Direction::Download ? DownloadPath : UploadPath;
  url += "?s=" + FormatSessionID(sessionID);
  if (fast)
    url += "&m=fast";
  url += "&id=" + std::to_string(clientID);
  url += std::string("&client=") + ClientName;
  url += "&p=" + std::to_string(packetNumber);
  return url;
}

std::string HttpTunnelFormat::CreateCnameUrlString(const std::string& host)
{
  return "http://" + HTFD::HostText(host) + CnamePath;
}

std::string HttpTunnelFormat::BuildSessionAnswer(uint32_t sessionID, bool fast)
{
  char digits[16];
  std::snprintf(digits, sizeof(digits), "%08u", static_cast<unsigned>(sessionID % 100000000u));
  std::string answer(HTFD::SessionAnswerPrefix, sizeof(HTFD::SessionAnswerPrefix));
  if (fast)
    answer += HTFD::FastMarker;
  return answer + digits;
}

boost::optional<uint32_t> HttpTunnelFormat::ParseSessionAnswer(const std::string& body, bool fast)
{
  if (body.compare(0, 2, HTFD::SessionAnswerPrefix, 2) != 0)
    return boost::none;
  if (!fast)
  {
    if (body.size() != NormalSessionAnswerLength)
      return boost::none;
    const boost::optional<uint32_t> id = HTFD::ReadEightDigits(body, 2);
    return (id && *id != 0) ? id : boost::none;
  }
  if (body.size() < FastSessionAnswerLength || body.compare(2, 4, HTFD::FastMarker) != 0)
    return boost::none;
  return HTFD::ReadEightDigits(body, 6);
}

char HttpTunnelFormat::FastEchoByte(std::size_t position, char received)
{
  if (position < FastTestLength && received == HttpFastTestText[position])
    return received;
  return HttpFastFallbackText[0];
}

bool HttpTunnelFormat::IsFastEchoValid(const std::string& echo)
{
  return echo == HttpFastTestText;
}

bool HttpTunnelFormat::IsTransferStatusSuccess(long status)
{
  return status == 200 || status == 204;
}

bool HttpTunnelFormat::IsCnameStatusSuccess(long status)
{
  return status >= 200 && status <= 299;
}

} // namespace kxdadivor
