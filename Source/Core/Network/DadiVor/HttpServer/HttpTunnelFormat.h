#pragma once

// The HTTP tunnel's wire format, the one place both ends take it from: the paths, the request
// URL with its query keys, the session answer of the first download (10 bytes in normal mode,
// 14 in fast mode), the fast handshake's test text and echo, session ids and packet numbers,
// and which answer statuses count as success.

#include <boost/optional/optional.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace kxdadivor
{

class HttpTunnelFormat
{
public:
  enum class Direction
  {
    Download,
    Upload,
  };

  static const char* const DownloadPath;         // "/din.aspx"
  static const char* const UploadPath;           // "/dout.aspx"
  static const char* const CnamePath;            // "/cname.aspx"
  static const char* const ClientName;           // "Portwell"
  static const char* const HttpFastTestText;     // three bytes, none of them '0'
  static const char* const HttpFastFallbackText; // "000"

  static constexpr std::size_t FastTestLength = 3;
  static constexpr uint64_t FastBodyLength = 500000;
  static constexpr std::size_t NormalSessionAnswerLength = 10;
  static constexpr std::size_t FastSessionAnswerLength = 14;
  // The fast answer announces the three echo bytes that follow the 14 at once.
  static constexpr uint64_t FastSessionAnswerAnnounced = 17;
  static constexpr uint32_t FirstPacketNumber = 10000000; // the counters' start; the first request sends one more
  static constexpr uint32_t FirstSessionID = 10000001;
  static constexpr uint32_t LastSessionID = 99999999;
  // A fresh download answer at least this long carries "X-Measure: 1".
  static constexpr std::size_t MeasureAnswerSize = 5120;
  static constexpr unsigned CnameTimeLimitSeconds = 30;

  // "00000000" for no session yet, else the id in decimal.
  static std::string FormatSessionID(uint32_t sessionID);
  // The id after `sessionID`, wrapping from the last back to the first.
  static uint32_t NextSessionID(uint32_t sessionID);
  // Increments a carrier's direction counter and returns the number the request carries.
  static uint32_t NextPacketNumber(uint32_t& counter);

  // "http://" host "/din.aspx?s=..." (or "/dout.aspx?s=...") "&m=fast" "&id=..."
  // "&client=Portwell&p=..."; an IPv6 address is bracketed, no port is added.
  static std::string CreateUrlString(const std::string& host, Direction direction, uint32_t sessionID, bool fast,
                                     uint32_t clientID, uint32_t packetNumber);
  static std::string CreateCnameUrlString(const std::string& host);

  // 0x17 0x24 ["fast"] and the id in eight digits.
  static std::string BuildSessionAnswer(uint32_t sessionID, bool fast);
  // The id of a session answer. Normal mode: exactly 10 bytes, an id other than 0. Fast mode:
  // at least the 14 bytes of the answer (what follows is the echo or a sign of a buffering
  // proxy, for the caller to judge). Nothing when the answer is refused.
  static boost::optional<uint32_t> ParseSessionAnswer(const std::string& body, bool fast);

  // What the server echoes on the download for the POST's byte at `position` (below 3).
  static char FastEchoByte(std::size_t position, char received);
  // True when the three echoed bytes are the test text.
  static bool IsFastEchoValid(const std::string& echo);

  // Download and upload requests: 200 or 204. The "/cname.aspx" question: 200 to 299.
  static bool IsTransferStatusSuccess(long status);
  static bool IsCnameStatusSuccess(long status);
};

} // namespace kxdadivor
