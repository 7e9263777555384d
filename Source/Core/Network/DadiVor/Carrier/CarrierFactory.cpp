#include "Core/Network/DadiVor/Carrier/CarrierFactory.h"

#include "Core/Helper/AsyncWrapper/IStrand.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Network/DadiVor/Carrier/UdpCarrier.h"
#include "Core/Network/DadiVor/Connection/ConnectionContainer.h"
#include "Core/Network/DadiVor/Connection/IConnection.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVor/Tcp/TcpCarrier.h"
#include "Core/Network/DadiVor/Udp/Connection/IUdpConnection.h"

#include <boost/make_shared.hpp>

#include <mutex>

namespace kxdadivor
{

namespace CarrierFactory
{

namespace
{

std::mutex g_CreatorsMutex;
StreamCarrierCreators g_Creators;

StreamCarrierCreators GetCreators()
{
  std::lock_guard<std::mutex> lock(g_CreatorsMutex);
  return g_Creators;
}

void CheckUdpCarrierType(kxhelper::CarrierType type)
{
  if (type == kxhelper::CarrierType::None)
    throw kxstd::CException("CarrierFactory::CreateUdpCarrier: resulting carrier is ambiguous");
  if (type != kxhelper::CarrierType::UdpToPartner && type != kxhelper::CarrierType::UdpToRouter)
    throw kxstd::CException("CarrierFactory::CreateUdpCarrier: incompatible connection");
}

boost::shared_ptr<UdpCarrier> MakeUdpCarrier(const boost::shared_ptr<IConnection>& connection,
                                             const boost::shared_ptr<IUdpConnection>& udpConnection,
                                             const boost::shared_ptr<IRemoteSession>& session, uint32_t readSize,
                                             kxhelper::CarrierType type, bool reestablishAllowed)
{
  CheckUdpCarrierType(type);
  if (!connection || !udpConnection)
    throw kxstd::CException("CarrierFactory::CreateUdpCarrier: incompatible connection");
  const boost::shared_ptr<UdpCarrier> carrier =
      boost::make_shared<UdpCarrier>(session, &session->GetStrand(), type, reestablishAllowed);
  carrier->SetConnectionContainer(boost::make_shared<ConnectionContainer>(session->GetRemoteSessionNumber()));
  carrier->SetCmdBufferFactory(udpConnection->GetBufferFactory());
  udpConnection->StartTransmissionControl();
  carrier->AddConnection(connection, readSize);
  return carrier;
}

} // namespace

void InstallStreamCarrierCreators(const StreamCarrierCreators& creators)
{
  std::lock_guard<std::mutex> lock(g_CreatorsMutex);
  g_Creators = creators;
}

boost::shared_ptr<Carrier> CreateCarrier(const boost::shared_ptr<IConnection>& connection,
                                         const boost::shared_ptr<IRemoteSession>& session, uint32_t readSize,
                                         kxhelper::CarrierType type, bool reestablishAllowed)
{
  StreamCarrierCreator creator;
  switch (connection->GetType())
  {
  case ConnectionType_Tcp:
  case ConnectionType_Ssl:
    creator = GetCreators().tcp;
    if (!creator)
      creator = [](const boost::shared_ptr<IRemoteSession>& forSession, uint32_t) {
        return boost::shared_ptr<Carrier>(TcpCarrier::Create(forSession));
      };
    break;
  case ConnectionType_Http:
  case ConnectionType_HttpOut:
    creator = GetCreators().http;
    break;
  case ConnectionType_Udp:
    return CreateUdpCarrier(connection, session, readSize, type, reestablishAllowed);
  case ConnectionType_Unsupported:
    throw kxstd::CException("Not implemented!");
  default:
    throw kxstd::CException("RemoteSession::CreateRemoteSession(): Wrong Type of ConnectionPtr");
  }
  if (!creator)
    throw kxstd::CException("Not implemented!");
  const boost::shared_ptr<Carrier> carrier = creator(session, connection->GetType());
  if (!carrier)
    throw kxstd::CException("RemoteSession::CreateRemoteSession(): Wrong Type of ConnectionPtr");
  carrier->AddConnection(connection, readSize);
  return carrier;
}

boost::shared_ptr<UdpCarrier> CreateUdpCarrier(const boost::shared_ptr<IConnection>& connection,
                                               const boost::shared_ptr<IRemoteSession>& session, uint32_t readSize,
                                               kxhelper::CarrierType type, bool reestablishAllowed)
{
  return MakeUdpCarrier(connection, boost::dynamic_pointer_cast<IUdpConnection>(connection), session, readSize, type,
                        reestablishAllowed);
}

boost::shared_ptr<UdpCarrier> CreateUdpCarrier(const boost::shared_ptr<IUdpConnection>& connection,
                                               const boost::shared_ptr<IRemoteSession>& session, uint32_t readSize,
                                               kxhelper::CarrierType type, bool reestablishAllowed)
{
  return MakeUdpCarrier(boost::dynamic_pointer_cast<IConnection>(connection), connection, session, readSize, type,
                        reestablishAllowed);
}

} // namespace CarrierFactory

} // namespace kxdadivor
