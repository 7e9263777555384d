#pragma once

// A UDP connection while hole punching or the UDP link to a router is being set up. It sends
// single commands to explicit endpoints over the connection's socket and receives datagrams with
// their senders, handing each parsed command to the set-up machine's receive callback. When the
// set-up succeeds (Complete with Connected) later datagrams go to the connection's own read path,
// and the creator takes the connection (TakeConnection) for its UDP carrier. The hole-punching
// connection derives from it.
//
// Every socket completion runs on the connection's strand, and the owners post their calls there
// (GetStrand), so the members need no lock. An outstanding receive holds a shared reference to
// the wrapper: it lives until that receive has completed, whoever releases it.

#include "Core/Helper/Network/IPProtocol.h"
#include "Core/Network/DadiVor/Tcp/ConnectResult.h"

#include <boost/asio/ip/udp.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kxasyncwrapper
{
class IStrand;
}

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class IRemoteSession;
class IUdpCmdBuffer;
class IUdpConnection;
class UdpFirewallConsideration;

class EmergingUdpConnection : public boost::enable_shared_from_this<EmergingUdpConnection>
{
public:
  using ReceiveCallback = std::function<void(const kxhelper::CCommand&, const boost::asio::ip::udp::endpoint&)>;
  using ErrorCallback = std::function<void(const boost::system::error_code&)>;

  static constexpr uint16_t MinPayloadSize = 448;
  static constexpr uint16_t MaxPayloadSize = 1008;
  // Bits of the capability flags the peer announced.
  static constexpr uint32_t PeerNotLegacyFlag = 0x200;
  static constexpr uint32_t PeerFlag10 = 0x400;
  static constexpr uint32_t PeerSupportsV1Flag = 0x800;

  // The session is the path through the router and names the wrapper in log lines. Gives the
  // connection a fresh firewall consideration.
  EmergingUdpConnection(const boost::shared_ptr<IUdpConnection>& connection,
                        const boost::shared_ptr<IRemoteSession>& session);
  virtual ~EmergingUdpConnection();
  EmergingUdpConnection(const EmergingUdpConnection&) = delete;
  EmergingUdpConnection& operator=(const EmergingUdpConnection&) = delete;

  kxasyncwrapper::IStrand& GetStrand() const;
  boost::asio::ip::udp::endpoint GetRemoteEndpoint() const;
  // An empty endpoint and the error when the system cannot tell.
  boost::asio::ip::udp::endpoint GetLocalEndpoint(boost::system::error_code& error) const;
  kxhelper::IPProtocol GetIPProtocol() const;

  // One command as one datagram to the endpoint, with the socket option set while it is in
  // flight; a send error is only logged.
  void SendTo(const kxhelper::CCommand& command, const boost::asio::ip::udp::endpoint& endpoint, int32_t option);
  // Stores the callbacks, then starts the receive loop. Throws boost::bad_weak_ptr when the
  // wrapper is not held by a shared pointer.
  void StartReceiving(ReceiveCallback receiveCallback, ErrorCallback errorCallback);

  // The completion of a receive, on the strand: delegated, parsed and handed on, or reported;
  // then the next receive, unless the socket is closed or the connection took over.
  void AsyncReceiveHandler(const boost::system::error_code& error, std::size_t bytes,
                           const boost::shared_ptr<IUdpCmdBuffer>& buffer,
                           const boost::asio::ip::udp::endpoint& sender);
  void DelegateReceivedDatagram(const boost::system::error_code& error, std::size_t bytes,
                                const boost::shared_ptr<IUdpCmdBuffer>& buffer,
                                const boost::asio::ip::udp::endpoint& sender);

  // The set-up has ended: the callbacks are dropped; with Connected later datagrams go to the
  // connection, otherwise they are received and dropped.
  void Complete(ConnectResult result);
  // Marks the connection's legacy-peer flag, then hands the connection over.
  boost::shared_ptr<IUdpConnection> TakeConnection();
  // The connection's heartbeat is disabled for a peer that did not announce it; returns the flag.
  virtual bool MarkLegacyPeer();

  // The socket's remote endpoint becomes the connection's address and port.
  void ApplyRemoteEndpoint();
  // The endpoint becomes the socket's remote endpoint, with the session's peer address in place
  // of a different one of the same family.
  void SetRemoteEndpointFromSession(const boost::asio::ip::udp::endpoint& endpoint);
  // Version 2 when the setting allows it and the peer supports it, else version 1 when the peer's
  // flags have 0x800; otherwise the connection stays Legacy.
  void SelectTransmissionControl(uint32_t peerFlags, bool peerSupportsV2);
  static bool IsFlowControlv2Enabled();
  void SendViaSession(const kxhelper::CCommand& command);
  uint64_t GetSessionId() const;
  // Clamped to 448 ... 1,008; the connection keeps the larger of its value and this.
  void SetMaxPayloadSize(uint32_t size);
  uint16_t GetMaxPayloadSize() const;
  void ApplySocketOptions();
  // Start of the connection's firewall consideration, as a job of the process-wide I/O service.
  void StartFirewallConsideration();
  void SetFirewallConsideration(const boost::shared_ptr<UdpFirewallConsideration>& consideration);
  // On the strand: closes the connection unless a carrier has adopted it. Throws
  // boost::bad_weak_ptr when the wrapper is not held by a shared pointer.
  void CloseIfNotAdopted();

  void SetPunchState(uint8_t state) { m_PunchState = state; }
  uint8_t GetPunchState() const { return m_PunchState; }
  void SetPeerNotLegacyFromFlags(uint32_t flags) { m_PeerNotLegacy = (flags & PeerNotLegacyFlag) != 0; }
  void SetPeerNotLegacy(bool value) { m_PeerNotLegacy = value; }
  bool IsPeerNotLegacy() const { return m_PeerNotLegacy; }
  void SetPeerFlag10FromFlags(uint32_t flags) { m_PeerFlag10 = (flags & PeerFlag10) != 0; }
  bool GetPeerFlag10() const { return m_PeerFlag10; }
  void SetPunchValue(uint32_t value) { m_PunchValue = value; }
  uint32_t GetPunchValue() const { return m_PunchValue; }
  uint16_t GetOwnTag() const;
  void SetPeerTag(uint16_t tag);
  bool IsDelegating() const { return m_DelegateAll; }

protected:
  // After each datagram handed to the receive callback, with its buffer.
  virtual void OnDatagramHandled(const boost::shared_ptr<IUdpCmdBuffer>& buffer);
  // At the end of SelectTransmissionControl.
  virtual void OnTransmissionControlSelected();

private:
  void AsyncReceiveFrom();
  void HandleDatagram(std::size_t bytes, const boost::shared_ptr<IUdpCmdBuffer>& buffer,
                      const boost::asio::ip::udp::endpoint& sender);

  boost::shared_ptr<IUdpConnection> m_Connection;
  boost::shared_ptr<IRemoteSession> m_Session;
  uint8_t m_PunchState = 0;
  bool m_PeerNotLegacy = false;
  bool m_PeerFlag10 = false;
  uint32_t m_PunchValue = 0;
  ReceiveCallback m_ReceiveCallback;
  ErrorCallback m_ErrorCallback;
  bool m_DelegateAll = false;
};

} // namespace kxdadivor
