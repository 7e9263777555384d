#pragma once

// Loss control version 1: records the gaps in the peer's packet numbers and asks for them
// (12-byte requests), acknowledges with 8-byte acknowledgements every 150 ms while something is
// missing or unacknowledged and every 8 s at rest, and orders numbered datagrams through the
// receive caches. A datagram numbered more than CPacketGaps::MaxGaps ahead of the next expected
// number is dropped, so that the gap list stays bounded and within half the number space.

#include "Core/Network/DadiVor/Udp/Control/UdpControlCommands.h"
#include "Core/Network/DadiVor/Udp/LossControl/CPacketGaps.h"
#include "Core/Network/DadiVor/Udp/LossControl/PacketLossControlBase.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <memory>
#include <vector>

namespace boost
{
namespace system
{
class error_code;
}
} // namespace boost

namespace kxasyncwrapper
{
class IDeadlineTimer;
}

namespace kxdadivor
{

class CReceiveCacheManager;
class IUdpConnection;

class PacketLossControl : public PacketLossControlBase
{
public:
  static constexpr int32_t NoReceiveCacheReason = 29;
  static constexpr uint32_t AckThreshold = 10;

  PacketLossControl(IUdpConnection& connection, const UdpControlContext& context);
  ~PacketLossControl() override;

  PacketNumber GetAckNumber() const override;
  void Start() override;
  void Stop() override;
  boost::shared_ptr<IUdpCmdBuffer> Process(const boost::shared_ptr<IUdpCmdBuffer>& buffer) override;
  boost::shared_ptr<IUdpCmdBuffer> GetNextCachedCommand() override;
  void HandleUdpAckPackets(const kxhelper::CCommand& command) override;

  PacketNumber GetHighestReceived() const { return m_HighestReceived; }
  PacketNumber GetLastAcked() const { return m_LastAcked; }
  boost::posix_time::time_duration GetAckInterval() const { return m_AckInterval; }
  const CPacketGaps& GetPacketGaps() const { return *m_PacketGaps; }

protected:
  virtual boost::shared_ptr<IUdpCmdBuffer> ProcessInternal(const boost::shared_ptr<IUdpCmdBuffer>& buffer);
  virtual void SendAckPackets();
  virtual void SendResendRequests(const std::vector<PacketRange>& ranges);
  virtual void UpdateAckInterval();
  virtual void CheckAckThreshold();

  void SendSingleResendRequest(PacketNumber first, PacketNumber last);
  // Version 1 of the acknowledgement command: acknowledges a and asks for the tail up to s.
  void HandleAckFields(PacketNumber a, PacketNumber s);
  void SetAckInterval(const boost::posix_time::time_duration& interval);
  void ArmAckTimer();
  void OnAckTimer(const boost::system::error_code& error);
  void StartResendTimer();
  void OnResendTimer(const boost::system::error_code& error);

  IUdpConnection& m_Connection;
  std::unique_ptr<CPacketGaps> m_PacketGaps;
  PacketNumber m_LastAcked = PacketNumber::None();
  boost::posix_time::time_duration m_AckInterval = boost::posix_time::seconds(8);
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> m_ResendTimer;
  bool m_ResendRepeat = true;
  boost::posix_time::time_duration m_ResendPeriod = boost::posix_time::milliseconds(150);
  PacketNumber m_HighestReceived = PacketNumber::None();
  boost::shared_ptr<CReceiveCacheManager> m_CacheManager;
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> m_AckTimer;
  bool m_Stopped = false;
};

} // namespace kxdadivor
