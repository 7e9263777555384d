#include "Core/Network/DadiVor/Udp/Emerging/EmergingUdpConnection.h"

#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Core/Network/DadiVor/CommandBuffer/IUdpCmdBuffer.h"
#include "Core/Network/DadiVor/CommandStream/CCommandHeader.h"
#include "Core/Network/DadiVor/CommandStream/CCommandParser.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "Core/Network/DadiVor/Udp/Buffers/UdpCmdBufferFactory.h"
#include "Core/Network/DadiVor/Udp/Connection/IUdpConnection.h"
#include "Core/Network/DadiVor/Udp/Connection/UdpFirewallConsideration.h"
#include "Core/Network/DadiVor/Udp/Socket/IUdpSocket.h"
#include "Core/Network/DadiVor/Udp/Socket/SocketOptionHandler.h"

#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>

namespace kxdadivor
{

namespace EmergingUdpConnectionDetail
{

// What a send keeps alive until its completion has run; members go in reverse order, so the
// socket option is reset while the socket still exists.
struct SendInFlight
{
  boost::shared_ptr<IUdpConnection> connection;
  boost::shared_ptr<IUdpCmdBuffer> buffer;
  boost::shared_ptr<SocketOptionHandler> optionGuard;
};

} // namespace EmergingUdpConnectionDetail

EmergingUdpConnection::EmergingUdpConnection(const boost::shared_ptr<IUdpConnection>& connection,
                                             const boost::shared_ptr<IRemoteSession>& session)
  : m_Connection(connection)
  , m_Session(session)
{
  m_Connection->SetFirewallConsideration(boost::make_shared<UdpFirewallConsideration>());
}

EmergingUdpConnection::~EmergingUdpConnection() = default;

kxasyncwrapper::IStrand& EmergingUdpConnection::GetStrand() const
{
  return m_Connection->GetStrand();
}

boost::asio::ip::udp::endpoint EmergingUdpConnection::GetRemoteEndpoint() const
{
  return m_Connection->GetSocket().RemoteEndpoint();
}

boost::asio::ip::udp::endpoint EmergingUdpConnection::GetLocalEndpoint(boost::system::error_code& error) const
{
  const boost::asio::ip::udp::endpoint endpoint = m_Connection->GetSocket().LocalEndpoint(error);
  return error ? boost::asio::ip::udp::endpoint() : endpoint;
}

kxhelper::IPProtocol EmergingUdpConnection::GetIPProtocol() const
{
  return m_Connection->GetIPProtocol();
}

void EmergingUdpConnection::SendTo(const kxhelper::CCommand& command, const boost::asio::ip::udp::endpoint& endpoint,
                                   int32_t option)
{
  auto send = boost::make_shared<EmergingUdpConnectionDetail::SendInFlight>();
  send->connection = m_Connection;
  send->optionGuard = SocketOptionHandler::Create(m_Connection->GetSocket(), option);
  send->buffer = m_Connection->GetBufferFactory()->MakeBuffer(command);
  m_Connection->GetSocket().AsyncSendTo(
      send->buffer, endpoint, [send](const boost::system::error_code& error, std::size_t) {
        send->connection->GetStrand().Dispatch([send, error]() {
          if (error)
          {
            kxhelper::LogF(300, L"EmergingUdpConnection::AsyncSendTo::Handler Send error %1%:%2%", error.value(),
                           kxstd::Utf8ToWString(error.message()));
          }
        });
      });
}

void EmergingUdpConnection::StartReceiving(ReceiveCallback receiveCallback, ErrorCallback errorCallback)
{
  m_ReceiveCallback = std::move(receiveCallback);
  m_ErrorCallback = std::move(errorCallback);
  AsyncReceiveFrom();
}

void EmergingUdpConnection::AsyncReceiveFrom()
{
  const boost::shared_ptr<EmergingUdpConnection> self = shared_from_this();
  const boost::shared_ptr<IUdpCmdBuffer> buffer = m_Connection->GetBufferFactory()->MakeReceiveBuffer();
  const auto sender = boost::make_shared<boost::asio::ip::udp::endpoint>();
  m_Connection->GetSocket().AsyncReceiveFrom(
      buffer, *sender, [self, buffer, sender](const boost::system::error_code& error, std::size_t bytes) {
        self->GetStrand().Dispatch(
            [self, buffer, sender, error, bytes]() { self->AsyncReceiveHandler(error, bytes, buffer, *sender); });
      });
}

void EmergingUdpConnection::AsyncReceiveHandler(const boost::system::error_code& error, std::size_t bytes,
                                                const boost::shared_ptr<IUdpCmdBuffer>& buffer,
                                                const boost::asio::ip::udp::endpoint& sender)
{
  if (m_DelegateAll)
  {
    DelegateReceivedDatagram(error, bytes, buffer, sender);
    return;
  }
  // An aborted receive only re-arms: on a closed socket the next one fails at once and reports.
  if (error && error != boost::asio::error::operation_aborted)
  {
    kxhelper::LogF(300, L"EmergingUdpConnection[%1%]::AsyncReceiveHandler receive failed e=%2%", GetSessionId(),
                   error.value());
    if (!m_Connection->GetSocket().IsOpen())
    {
      const ErrorCallback callback = m_ErrorCallback;
      if (callback)
        callback(error);
      return;
    }
  }
  else if (!error)
  {
    HandleDatagram(bytes, buffer, sender);
  }
  AsyncReceiveFrom();
}

void EmergingUdpConnection::HandleDatagram(std::size_t bytes, const boost::shared_ptr<IUdpCmdBuffer>& buffer,
                                           const boost::asio::ip::udp::endpoint& sender)
{
  // A copy: the callback may end the set-up and drop the stored one.
  const ReceiveCallback callback = m_ReceiveCallback;
  if (!callback)
    return;
  buffer->Commit(bytes);
  const auto readable = buffer->GetStreambuf().data();
  CCommandParser parser;
  parser.Append(readable.data(), readable.size());
  kxhelper::CCommand command;
  CCommandHeader header;
  if (parser.Parse(command, header))
    return;
  callback(command, sender);
  OnDatagramHandled(buffer);
}

void EmergingUdpConnection::DelegateReceivedDatagram(const boost::system::error_code& error, std::size_t bytes,
                                                     const boost::shared_ptr<IUdpCmdBuffer>& buffer,
                                                     const boost::asio::ip::udp::endpoint&)
{
  if (!error && !m_Connection->GetCarrier())
  {
    kxhelper::LogF(
        100, L"EmergingUdpConnection[%1%]::DelegateReceivedDatagram(): Discarding packet over protocol %2% size:%3%",
        GetSessionId(), m_Connection->GetIPProtocol() == kxhelper::IPProtocolIPv4 ? L"v4" : L"v6", bytes);
    return;
  }
  m_Connection->HandleRead(error, bytes, buffer);
}

void EmergingUdpConnection::Complete(ConnectResult result)
{
  m_ReceiveCallback = nullptr;
  m_ErrorCallback = nullptr;
  m_DelegateAll = result == ConnectResult::Connected;
}

boost::shared_ptr<IUdpConnection> EmergingUdpConnection::TakeConnection()
{
  MarkLegacyPeer();
  return m_Connection;
}

bool EmergingUdpConnection::MarkLegacyPeer()
{
  const bool legacyPeer = !m_PeerNotLegacy;
  m_Connection->SetHeartbeatDisabled(legacyPeer);
  return legacyPeer;
}

void EmergingUdpConnection::ApplyRemoteEndpoint()
{
  const boost::asio::ip::udp::endpoint endpoint = m_Connection->GetSocket().RemoteEndpoint();
  m_Connection->SetRemoteAddress(endpoint.address());
  m_Connection->SetRemotePort(endpoint.port());
}

void EmergingUdpConnection::SetRemoteEndpointFromSession(const boost::asio::ip::udp::endpoint& endpoint)
{
  boost::asio::ip::udp::endpoint chosen = endpoint;
  const boost::asio::ip::address peer = m_Session->GetRemoteAddress(kxhelper::CarrierType::Router);
  // A session without a peer address answers the unspecified one: keep the endpoint then, rather
  // than send to 0.0.0.0, which reaches this machine.
  if (!peer.is_unspecified() && peer.is_v4() == endpoint.address().is_v4() && peer != endpoint.address())
    chosen = boost::asio::ip::udp::endpoint(peer, endpoint.port());
  m_Connection->GetSocket().RemoteEndpoint() = chosen;
}

void EmergingUdpConnection::SelectTransmissionControl(uint32_t peerFlags, bool peerSupportsV2)
{
  if (IsFlowControlv2Enabled() && peerSupportsV2)
    m_Connection->UsePacketLossControl(1);
  else if ((peerFlags & PeerSupportsV1Flag) != 0)
    m_Connection->UsePacketLossControl(0);
  OnTransmissionControlSelected();
}

bool EmergingUdpConnection::IsFlowControlv2Enabled()
{
  const boost::shared_ptr<AsioSettings> settings = GetAsioSettings();
  // The setting's default when no settings are installed.
  return settings ? settings->GetBool(L"UseUDPFlowControlv2") : true;
}

void EmergingUdpConnection::SendViaSession(const kxhelper::CCommand& command)
{
  m_Session->SendCmd(command, SendHandler(), SendHandler(), kxhelper::CarrierType::Router);
}

uint64_t EmergingUdpConnection::GetSessionId() const
{
  return m_Session ? m_Session->GetRemoteSessionNumber() : 0;
}

void EmergingUdpConnection::SetMaxPayloadSize(uint32_t size)
{
  const uint32_t clamped = std::min<uint32_t>(std::max<uint32_t>(size, MinPayloadSize), MaxPayloadSize);
  m_Connection->RaiseMaxDatagramSize(static_cast<uint16_t>(clamped));
}

uint16_t EmergingUdpConnection::GetMaxPayloadSize() const
{
  return m_Connection->GetMaxDatagramSize();
}

void EmergingUdpConnection::ApplySocketOptions()
{
  m_Connection->ApplySocketOptions();
}

void EmergingUdpConnection::StartFirewallConsideration()
{
  const boost::shared_ptr<UdpFirewallConsideration> consideration = m_Connection->GetFirewallConsideration();
  if (!consideration)
    return;
  boost::asio::post(kxasyncwrapper::GetDefaultIOService(), [consideration]() { consideration->Start(); });
}

void EmergingUdpConnection::SetFirewallConsideration(const boost::shared_ptr<UdpFirewallConsideration>& consideration)
{
  m_Connection->SetFirewallConsideration(consideration);
}

void EmergingUdpConnection::CloseIfNotAdopted()
{
  const boost::shared_ptr<EmergingUdpConnection> self = shared_from_this();
  GetStrand().Dispatch([self]() {
    if (!self->m_Connection->GetCarrier())
      self->m_Connection->Close(false);
  });
}

uint16_t EmergingUdpConnection::GetOwnTag() const
{
  return m_Connection->GetOwnTag();
}

void EmergingUdpConnection::SetPeerTag(uint16_t tag)
{
  m_Connection->SetPeerTag(tag);
}

void EmergingUdpConnection::OnDatagramHandled(const boost::shared_ptr<IUdpCmdBuffer>&)
{
}

void EmergingUdpConnection::OnTransmissionControlSelected()
{
}

} // namespace kxdadivor
