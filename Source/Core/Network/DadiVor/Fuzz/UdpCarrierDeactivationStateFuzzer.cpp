// The partner's CMD_UDP_FLUSHSENDBUFFER as a UDP carrier's deactivation state applies it: the
// input is the state's last received packet number (4 bytes, little endian) and then the flush
// payload. The state checks the payload and hands each new contained command to the session.
// Checks: no more commands are delivered than the header names ids, every delivered command is a
// whole command, and applying the same payload a second time delivers nothing.
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Fuzz/FuzzRemoteSession.h"
#include "Core/Network/DadiVor/Udp/Deactivation/UdpCarrierDeactivationState.h"
#include "Core/Network/DadiVor/Udp/Deactivation/UdpSendBufferSnapshot.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace UdpCarrierDeactivationStateFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

kxdadivorfuzz::FuzzSessionOptions SessionOptions()
{
  kxdadivorfuzz::FuzzSessionOptions options;
  options.carrierConnectionType = 3;
  options.inPlace = true;
  return options;
}

// Counts what the state delivers.
class Session : public kxdadivorfuzz::FuzzRemoteSession
{
public:
  Session()
    : FuzzRemoteSession(SessionOptions())
  {
  }

  void ProcessCommand(const kxhelper::CCommand& command, kxhelper::CarrierType carrierType) override
  {
    Check(carrierType == kxhelper::CarrierType::UdpToPartner);
    Check(command.length == 0 || command.GetData() != nullptr);
    ++delivered;
  }

  uint64_t delivered = 0;
};

} // namespace UdpCarrierDeactivationStateFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace UdpCarrierDeactivationStateFuzzerDetail;
  if (size < 4)
  {
    return 0;
  }
  uint32_t lastReceived = 0;
  std::memcpy(&lastReceived, data, 4);
  const kxhelper::CCommand flush(kxhelper::CMD_UDP_FLUSHSENDBUFFER, data + 4, size - 4);
  uint32_t idCount = 0;
  if (size >= 12)
  {
    std::memcpy(&idCount, data + 8, 4);
  }

  const boost::shared_ptr<Session> session = boost::make_shared<Session>();
  kxdadivor::UdpCarrierDeactivationState state(kxhelper::CarrierType::UdpToPartner);
  state.SetSendBufferSnapshot(kxdadivor::UdpSendBufferSnapshot(
      nullptr, lastReceived == 0 ? kxdadivor::PacketNumber::None() : kxdadivor::PacketNumber(lastReceived)));
  state.ProcessRemoteDeactivationState(flush, *session);
  Check(session->delivered <= idCount);
  const uint64_t first = session->delivered;
  state.ProcessRemoteDeactivationState(flush, *session);
  Check(session->delivered == first);
  return 0;
}
