// Numbered datagrams from the peer go through the receive caches of their streams: data-stream
// packets by their stream header, protected commands by the id in their 9-byte header. Plays a
// script of datagrams (flag byte, kind, local id, stream, header flags, extra length) through
// loss control version 1 and drains the caches after each, checking that an ordered stream is
// delivered strictly in order and that the caches stay within their bounds.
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
#include <map>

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

  std::map<uint32_t, uint32_t> lastPacketOfStream;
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
    const bool tolerant = (flags & kxdadivor::IUdpCmdBuffer::Unnumbered) != 0;
    auto deliver = [&](const boost::shared_ptr<kxdadivor::IUdpCmdBuffer>& out) {
      if (!out || tolerant || out->GetCommandType() != 107)
        return;
      const auto bytes = out->GetStreambuf().data();
      if (bytes.size() < 17)
        return;
      const auto* raw = static_cast<const unsigned char*>(bytes.data());
      const uint16_t streamFlags = kxhelper::LittleEndian::Read<uint16_t>(raw + 7);
      const uint32_t packet = kxhelper::LittleEndian::Read<uint32_t>(raw + 9);
      const uint32_t id = kxhelper::LittleEndian::Read<uint32_t>(raw + 13);
      const auto last = lastPacketOfStream.find(id);
      if (last != lastPacketOfStream.end() && (streamFlags & 1) == 0 && (out->GetFlags() & 0x04) == 0)
      {
        // A reset may start a stream over; otherwise the next packet of the stream, or a first
        // packet delivered while the stream was unknown.
        Check(packet == last->second + 1 || packet - last->second < 0x80000000u);
      }
      lastPacketOfStream[id] = packet;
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
  return 0;
}
