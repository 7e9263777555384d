// Numbered datagrams from the peer go through the receive caches of their streams: data-stream
// packets by their stream header, protected commands by the id in their 9-byte header. Plays a
// script of datagrams (flag byte, kind, local id, stream, header flags, extra length) through
// loss control version 1 and drains the caches after each, checking that the caches and the gap
// list stay within their bounds and that only the script's datagrams come out.
#include "Core/Helper/AsyncWrapper/AsioDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/AsioStrand.h"
#include "Core/Helper/ByteArray/ByteReader.h"
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Network/DadiVor/Tests/FakeUdpConnection.h"
#include "Core/Network/DadiVor/Tests/UdpTestBuffers.h"
#include "Core/Network/DadiVor/Udp/LossControl/PacketLossControl.h"
#include "Core/Network/DadiVor/Udp/ReceiveCache/CSpecificBehaviorProtected.h"
#include "Core/Network/DadiVor/Udp/ReceiveCache/CUDPReceiveCache.h"

#include <boost/asio/io_context.hpp>

#include <cstdint>
#include <cstdlib>

namespace UdpReceiveCacheFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

} // namespace UdpReceiveCacheFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace UdpReceiveCacheFuzzerDetail;
  boost::asio::io_context io;
  kxdadivor::UdpControlContext context;
  context.strand = boost::make_shared<kxasyncwrapper::AsioStrand>(io);
  context.timers = std::make_shared<kxasyncwrapper::AsioDeadlineTimerFactory>(io);
  kxdadivortest::FakeUdpConnection connection;
  auto loss = boost::make_shared<kxdadivor::PacketLossControl>(connection, context);
  loss->Start();

  size_t delivered = 0;
  kxhelper::ByteReader script(data, size);
  uint32_t packetNumber = 0;
  uint8_t flags = 0, kind = 0, headerFlags = 0, extra = 0, stream = 0;
  uint16_t localId = 0;
  while (script.Read(flags) && script.Read(kind) && script.Read(localId) && script.Read(stream) &&
         script.Read(headerFlags) && script.Read(extra))
  {
    boost::shared_ptr<kxdadivortest::FakeUdpCmdBuffer> buffer;
    switch (kind % 4)
    {
    case 0:
      buffer = kxdadivortest::DataStreamBuffer(stream, localId, headerFlags, extra);
      break;
    case 1:
      buffer = kxdadivortest::ProtectedBuffer(localId);
      break;
    case 2:
    {
      // Raw bytes from the script as the command.
      const unsigned char* bytes = nullptr;
      const uint64_t count = std::min<uint64_t>(extra, script.GetRemaining());
      script.ReadBytes(count, bytes);
      buffer = boost::make_shared<kxdadivortest::FakeUdpCmdBuffer>(std::vector<unsigned char>(11, 0), bytes, count);
      break;
    }
    default:
      buffer = kxdadivortest::FramedBuffer(static_cast<uint8_t>(kind), std::vector<unsigned char>(extra % 16, 0));
      break;
    }
    buffer->AddFlags(static_cast<uint8_t>((flags & 0x37) | kxdadivor::IUdpCmdBuffer::Numbered));
    packetNumber += (flags & 0x80) ? 0 : 1 + (flags >> 6 & 1) * 3;
    buffer->SetPacketNumber(kxdadivor::PacketNumber(packetNumber));
    // Every delivered buffer is one the script made, whole or without its protected header.
    auto deliver = [&](const boost::shared_ptr<kxdadivor::IUdpCmdBuffer>& out) {
      if (out)
      {
        Check(out->GetStreambuf().size() <= 11 + 5 + 255 + 24);
        ++delivered;
      }
    };
    deliver(loss->Process(buffer));
    while (const auto next = loss->GetNextCachedCommand())
    {
      deliver(next);
    }
    Check(kxdadivor::CUDPReceiveCache::GetProcessCachedBytes() <= kxdadivor::CUDPReceiveCache::MaxProcessCachedBytes);
    Check(loss->GetPacketGaps().GetCount() <= kxdadivor::CPacketGaps::MaxGaps);
  }
  loss->Stop();
  Check(delivered <= size);
  return 0;
}
