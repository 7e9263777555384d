#pragma once

// A UDP connection for tests of its controls and of the set-up of UDP paths: records the control
// commands, resends, statistics and session ends it is asked for, the reads handed to it and its
// closes. The socket, strand and buffer factory are the test's (empty until it sets them).

#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/Carrier/ICarrier.h"
#include "Core/Network/DadiVor/CommandBuffer/ICmdBuffer.h"
#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferFactory.h"
#include "Core/Network/DadiVor/Udp/Connection/IUdpConnection.h"
#include "Core/Network/DadiVor/Udp/Connection/UdpFirewallConsideration.h"
#include "Core/Network/DadiVor/Udp/Socket/IUdpSocket.h"

#include <boost/make_shared.hpp>
#include <boost/system/error_code.hpp>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace kxdadivortest
{

class FakeUdpConnection : public kxdadivor::IUdpConnection
{
public:
  uint64_t GetConnectionId() const override { return id; }
  bool IsStopped() const override { return stopped; }
  void SendCommand(const kxhelper::CCommand& command) override { commands.push_back(command); }
  void SendBuffer(const boost::shared_ptr<kxdadivor::IUdpCmdBuffer>& buffer) override { resent.push_back(buffer); }
  void AddStatistic(int counter, uint32_t amount) override { statistics[counter] += amount; }
  void UsePacketLossControl(int32_t version) override { usedVersions.push_back(version); }
  void EndRemoteSession(int32_t reason) override { endReasons.push_back(reason); }

  kxasyncwrapper::IStrand& GetStrand() override { return *strand; }
  kxdadivor::IUdpSocket& GetSocket() override { return *socket; }
  boost::shared_ptr<kxdadivor::UdpCmdBufferFactory> GetBufferFactory() const override { return factory; }
  boost::shared_ptr<kxdadivor::UdpFirewallConsideration> GetFirewallConsideration() const override { return firewall; }
  void SetFirewallConsideration(const boost::shared_ptr<kxdadivor::UdpFirewallConsideration>& consideration) override
  {
    firewall = consideration;
  }
  kxhelper::IPProtocol GetIPProtocol() const override { return socket ? socket->GetProtocol() : protocol; }
  uint16_t GetOwnTag() const override { return ownTag; }
  void SetPeerTag(uint16_t tag) override { peerTag = tag; }
  uint16_t GetMaxDatagramSize() const override { return maxDatagramSize; }
  void RaiseMaxDatagramSize(uint16_t size) override
  {
    maxDatagramSize = std::min<uint16_t>(std::max(maxDatagramSize, size), 1008);
  }
  bool IsHeartbeatDisabled() const override { return heartbeatDisabled; }
  void SetHeartbeatDisabled(bool disabled) override { heartbeatDisabled = disabled; }
  boost::shared_ptr<kxdadivor::ICarrier> GetCarrier() const override { return carrier; }
  void SetRemoteAddress(const boost::asio::ip::address& address) override { remoteAddress = address; }
  void SetRemotePort(uint16_t port) override { remotePort = port; }
  void HandleRead(const boost::system::error_code& error, std::size_t bytes,
                  const boost::shared_ptr<kxdadivor::ICmdBuffer>& buffer) override
  {
    std::lock_guard<std::mutex> lock(mutex);
    reads.push_back({error, bytes, buffer});
  }
  void Close(bool graceful) override
  {
    std::lock_guard<std::mutex> lock(mutex);
    closes.push_back(graceful);
  }

  struct Read
  {
    boost::system::error_code error;
    std::size_t bytes;
    boost::shared_ptr<kxdadivor::ICmdBuffer> buffer;
  };
  std::vector<Read> Reads() const
  {
    std::lock_guard<std::mutex> lock(mutex);
    return reads;
  }
  std::vector<bool> Closes() const
  {
    std::lock_guard<std::mutex> lock(mutex);
    return closes;
  }

  // The commands of one type, in order.
  std::vector<kxhelper::CCommand> CommandsOfType(uint16_t type) const
  {
    std::vector<kxhelper::CCommand> found;
    for (const auto& command : commands)
    {
      if (command.type == type)
      {
        found.push_back(command);
      }
    }
    return found;
  }

  uint64_t id = 11;
  bool stopped = false;
  std::vector<kxhelper::CCommand> commands;
  std::vector<boost::shared_ptr<kxdadivor::IUdpCmdBuffer>> resent;
  std::map<int, uint64_t> statistics;
  std::vector<int32_t> usedVersions;
  std::vector<int32_t> endReasons;

  boost::shared_ptr<kxasyncwrapper::IStrand> strand;
  std::unique_ptr<kxdadivor::IUdpSocket> socket;
  boost::shared_ptr<kxdadivor::UdpCmdBufferFactory> factory;
  boost::shared_ptr<kxdadivor::UdpFirewallConsideration> firewall =
      boost::make_shared<kxdadivor::UdpFirewallConsideration>();
  kxhelper::IPProtocol protocol = kxhelper::IPProtocolIPv4;
  uint16_t ownTag = 0;
  uint16_t peerTag = 0;
  uint16_t maxDatagramSize = 448;
  bool heartbeatDisabled = false;
  boost::shared_ptr<kxdadivor::ICarrier> carrier;
  boost::asio::ip::address remoteAddress;
  uint16_t remotePort = 0;
  mutable std::mutex mutex;
  std::vector<Read> reads;
  std::vector<bool> closes;
};

} // namespace kxdadivortest
