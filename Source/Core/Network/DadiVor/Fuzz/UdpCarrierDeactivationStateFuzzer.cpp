// The partner's CMD_UDP_FLUSHSENDBUFFER as a UDP carrier's deactivation state applies it: the
// input is the state's last received packet number (4 bytes, little endian) and then the flush
// payload. The state checks the payload and hands each new contained command to the session.
// Checks: no more commands are delivered than the header names ids, every delivered command is a
// whole command, and applying the same payload a second time delivers nothing.
#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/RemoteSession/IProcessCommandHandler.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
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

class InlineStrand : public kxasyncwrapper::IStrand
{
public:
  void Post(std::function<void()>&& handler) override { handler(); }
  void PostCopy(const std::function<void()>& handler) override { handler(); }
  void Dispatch(std::function<void()>&& handler) override { handler(); }
  void DispatchCopy(const std::function<void()>& handler) override { handler(); }
  bool RunningInThisThread() const override { return true; }
};

// Counts what the state delivers.
class Session : public kxdadivor::IRemoteSession
{
public:
  Session()
    : m_Handler(*this)
  {
  }

  void SendCmd(const kxhelper::CCommand&, const kxdadivor::SendHandler&, const kxdadivor::SendHandler&,
               kxhelper::CarrierType) override
  {
  }
  uint64_t GetRemoteSessionNumber() const override { return 1; }
  uint32_t GetClientID() const override { return 5; }
  kxdadivor::SessionType GetSessionType() const override { return kxdadivor::SessionType_RoutingSession; }
  kxdadivor::Direction GetDirection() const override { return kxdadivor::Dir_Incoming; }
  Identification GetIdentification() const override { return Identification(); }
  std::pair<uint32_t, uint16_t> GetSessionID() const override { return {0, 0}; }
  uint32_t GetReceiveBufferSize() const override { return 65536; }
  void AddFeatureFlags(uint32_t) override {}
  bool HasFeatureFlags(uint32_t) const override { return false; }
  bool SupportsEndSession() const override { return false; }
  uint32_t GetCarrierConnectionType() const override { return 3; }
  boost::asio::ip::address GetRemoteAddress(kxhelper::CarrierType) const override { return boost::asio::ip::address(); }
  kxdadivor::IProcessCommandHandler& GetCommandHandler() override { return m_Handler; }
  void ProcessCommand(const kxhelper::CCommand& command, kxhelper::CarrierType carrierType) override
  {
    Check(carrierType == kxhelper::CarrierType::UdpToPartner);
    Check(command.length == 0 || command.GetData() != nullptr);
    ++delivered;
  }
  void CarrierEnded(kxhelper::CarrierType, const boost::shared_ptr<kxdadivor::CarrierDeactivationState>&, bool) override
  {
  }
  kxasyncwrapper::IStrand& GetStrand() override { return m_Strand; }

  uint64_t delivered = 0;

private:
  InlineStrand m_Strand;
  kxdadivor::IProcessCommandHandler m_Handler;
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
