// Flush commands carry the unacknowledged datagrams of a UDP carrier over the carrier that
// takes over; they come from the peer. Reads the input as a flush payload and checks that every
// entry lies inside it and is one whole framed command; then caches the entries as datagrams,
// builds flush commands from that cache and checks that reading them gives the same numbers
// and bytes.
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/Tests/FakeUdpCmdBuffer.h"
#include "Core/Network/DadiVor/Udp/Control/UdpControlCommands.h"
#include "Core/Network/DadiVor/Udp/FlowControl/CUDPSendCache.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace UdpFlushCommandFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

} // namespace UdpFlushCommandFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace UdpFlushCommandFuzzerDetail;
  kxdadivor::UdpFlushCommand flush;
  if (!kxdadivor::UdpControlCommands::ReadFlush(data, size, flush))
  {
    return 0;
  }
  std::map<uint32_t, std::vector<unsigned char>> expected;
  kxdadivor::CUDPSendCache cache(1u << 30);
  for (const auto& entry : flush.entries)
  {
    Check(entry.command >= data && entry.command + entry.length <= data + size && entry.length >= 5);
    auto buffer = boost::make_shared<kxdadivortest::FakeUdpCmdBuffer>(std::vector<unsigned char>(11, 0), entry.command,
                                                                      entry.length);
    buffer->SetPacketNumber(kxdadivor::PacketNumber(entry.globalId));
    // Numbers far apart do not order; keep the round trip to those that do.
    if (!expected.empty() && (entry.globalId - expected.begin()->first) > 0x10000)
    {
      continue;
    }
    cache.Add(buffer);
    expected[entry.globalId] = std::vector<unsigned char>(entry.command, entry.command + entry.length);
  }
  size_t seen = 0;
  for (const kxhelper::CCommand& command : cache.BuildFlushCommands())
  {
    Check(command.length <= 32768);
    kxdadivor::UdpFlushCommand again;
    Check(kxdadivor::UdpControlCommands::ReadFlush(command.GetData(), command.length, again));
    for (const auto& entry : again.entries)
    {
      const auto found = expected.find(entry.globalId);
      Check(found != expected.end() && found->second.size() == entry.length &&
            std::memcmp(found->second.data(), entry.command, entry.length) == 0);
      ++seen;
    }
  }
  Check(seen == cache.GetCount());
  return 0;
}
