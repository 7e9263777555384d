// The tunnel client reads its session answer (10 bytes, or 14 and the echo in fast mode) from
// whatever the server or a proxy on the way sends. Checks that an accepted answer is exactly
// what the server would write for that id, and that the fast echo passes only the test text.
#include "Core/Network/DadiVor/HttpServer/HttpTunnelFormat.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace HttpTunnelFormatFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

} // namespace HttpTunnelFormatFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace HttpTunnelFormatFuzzerDetail;
  using kxdadivor::HttpTunnelFormat;
  if (size == 0)
    return 0;
  const bool fast = (data[0] & 1) != 0;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);

  const boost::optional<uint32_t> id = HttpTunnelFormat::ParseSessionAnswer(body, fast);
  if (id)
  {
    Check(*id <= 99999999u);
    const std::string written = HttpTunnelFormat::BuildSessionAnswer(*id, fast);
    Check(body.compare(0, written.size(), written) == 0);
    if (!fast)
      Check(*id != 0 && body == written);
  }

  std::string echo;
  for (std::size_t i = 0; i < 3 && i < body.size(); ++i)
  {
    const char byte = HttpTunnelFormat::FastEchoByte(i, body[i]);
    Check(byte == body[i] || byte == '0');
    echo += byte;
  }
  if (HttpTunnelFormat::IsFastEchoValid(echo))
    Check(body.compare(0, 3, HttpTunnelFormat::HttpFastTestText) == 0);
  return 0;
}
