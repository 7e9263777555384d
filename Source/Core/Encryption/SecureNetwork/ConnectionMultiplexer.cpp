#include "Core/Encryption/SecureNetwork/ConnectionMultiplexer.h"

#include "Core/Encryption/SecureNetwork/BCommandPayload.h"
#include "Core/Encryption/SecureNetwork/ISecureNetworkConnection.h"
#include "Core/Encryption/SecureNetwork/ISecureNetworkTransport.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkConnectionMapFactory.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkHelper.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/RoutedCommand/CRCmdAck.h"

#include <boost/make_shared.hpp>
#include <boost/signals2/connection.hpp>

namespace kxencrypt
{

boost::shared_ptr<ConnectionMultiplexer>
ConnectionMultiplexer::Create(const boost::shared_ptr<ISecureNetworkTransport>& transport,
                              const boost::shared_ptr<ISecureNetworkConnectionMapFactory>& mapFactory)
{
  auto multiplexer = boost::make_shared<ConnectionMultiplexer>(transport, mapFactory->CreateConnectionMap());
  const boost::weak_ptr<ConnectionMultiplexer> weak(multiplexer);
  transport->RegisterReceiveCallback([weak](const boost::system::error_code& error, boost::shared_ptr<IPayload> payload,
                                            uint32_t serial, uint32_t sender, boost::shared_ptr<kxhelper::CRCmdAck> ack,
                                            Context context) {
    if (const auto self = weak.lock())
      self->OnDataReceived(error, payload, serial, sender, ack, std::move(context));
  });
  return multiplexer;
}

ConnectionMultiplexer::ConnectionMultiplexer(boost::shared_ptr<ISecureNetworkTransport> transport,
                                             boost::shared_ptr<ISecureNetworkConnectionMap> map)
  : m_Transport(std::move(transport))
  , m_Map(std::move(map))
{
}

boost::signals2::connection ConnectionMultiplexer::RegisterReceiveCallback(const Callback& callback)
{
  return m_Map->RegisterReceiveCallback(callback);
}

boost::shared_ptr<ISecureNetworkConnectionMappable>
ConnectionMultiplexer::GetOrCreateConnection(const uint32_t& remoteId, const Context& context)
{
  return m_Map->GetOrCreateConnection(remoteId, context);
}

std::vector<boost::shared_ptr<ISecureNetworkConnectionMappable>> ConnectionMultiplexer::GetConnections()
{
  return m_Map->GetConnections();
}

void ConnectionMultiplexer::ResetAllConnections()
{
  m_Map->ResetAllConnections();
}

void ConnectionMultiplexer::CloseConnections(const uint32_t& remoteId)
{
  m_Map->CloseConnections(remoteId);
}

void ConnectionMultiplexer::Stop()
{
  m_Map->Stop();
}

void ConnectionMultiplexer::OnDataReceived(const boost::system::error_code&, const boost::shared_ptr<IPayload>& payload,
                                           uint32_t, uint32_t senderId,
                                           const boost::shared_ptr<kxhelper::CRCmdAck>& ack, Context context)
{
  if (!payload)
  {
    kxhelper::LogF(200, L"ConnectionMultiplexer::OnDataReceived(): Got empty payload");
    return;
  }
  const auto command = GetBCommandFromPayload(payload);
  if (!command)
  {
    kxhelper::LogF(200, L"ConnectionMultiplexer::OnDataReceived(): Payload is not a BCommand");
    return;
  }
  OnBCommandReceived(*command, senderId, ack, context);
}

void ConnectionMultiplexer::OnBCommandReceived(const kxhelper::BCommand& command, uint32_t senderId,
                                               const boost::shared_ptr<kxhelper::CRCmdAck>& ack, const Context& context)
{
  if (command.GetCommandClass() != 15)
  {
    kxhelper::LogF(200, L"ConnectionMultiplexer::OnBCommandReceived(): Ignoring invalid Command: %1%",
                   command.ToString());
    return;
  }
  const auto connection = FindOrCreateConnection(command, senderId);
  if (!connection)
    return;
  if (*connection)
    (*connection)->Receive(command, ack, context);
  else
    SendResetPacket(ack);
}

boost::optional<boost::shared_ptr<ISecureNetworkConnectionMappable>>
ConnectionMultiplexer::FindOrCreateConnection(const kxhelper::BCommand& command, uint32_t senderId)
{
  uint32_t connectionId = 0;
  switch (command.GetCommandType())
  {
  case 1:
  {
    auto connection = m_Map->CreateIncomingConnection(senderId);
    if (!connection)
    {
      kxhelper::LogF(100, L"ConnectionMultiplexer::FindOrCreateConnection(): discarding connection attemt from %1%",
                     senderId);
      return boost::none;
    }
    return connection;
  }
  case 4:
    connectionId = command.GetParamUInt(1).second;
    break;
  case 11:
    connectionId = command.GetParamUInt(2).second;
    break;
  case 10:
    return boost::none;
  default:
    kxhelper::LogF(300, L"ConnectionMultiplexer::FindOrCreateConnection(): received unknown packetType: %1%",
                   command.ToString());
    return boost::none;
  }
  auto connection = m_Map->FindConnection(senderId, connectionId);
  if (!connection)
    kxhelper::LogF(100,
                   L"ConnectionMultiplexer::FindOrCreateConnection(): Sending Resetpacket for unknown connection: "
                   L"SenderID: %1%, Connection: %2%",
                   senderId, connectionId);
  return connection;
}

void ConnectionMultiplexer::SendResetPacket(const boost::shared_ptr<kxhelper::CRCmdAck>& ack)
{
  if (ack)
    ack->SetResult(SecureNetworkHelper::MakeResetCommand(7).Serialize(), kxrcmd::AckSuccess);
}

} // namespace kxencrypt
