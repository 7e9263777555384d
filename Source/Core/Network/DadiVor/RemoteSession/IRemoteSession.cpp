#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

#include "Core/Network/DadiVor/Carrier/ICarrier.h"

namespace kxdadivor
{

IRemoteSender::~IRemoteSender() = default;

IRemoteSession::~IRemoteSession() = default;

boost::shared_ptr<ICarrier> IRemoteSession::GetCarrier(kxhelper::CarrierType) const
{
  return boost::shared_ptr<ICarrier>();
}

void IRemoteSession::EndCarriers(bool)
{
}

std::wstring SessionTypeToString(uint64_t type)
{
  switch (type)
  {
  case SessionType_Unknown:
    return L"SessionType_Unknown";
  case SessionType_MainKeepAliveConnection:
    return L"SessionType_MainKeepAliveConnection";
  case SessionType_KeepAliveConnection:
    return L"SessionType_KeepAliveConnection";
  case SessionType_RoutingSession:
    return L"SessionType_RoutingSession";
  case SessionType_MasterConnect:
    return L"SessionType_MasterConnect";
  case SessionType_Ping:
    return L"SessionType_Ping";
  case SessionType_KeepAliveRequest:
    return L"SessionType_KeepAliveRequest";
  default:
    return L"SessionType_?";
  }
}

std::wstring DirectionToString(uint64_t direction)
{
  switch (direction)
  {
  case Dir_Unknown:
    return L"Dir_Unknown";
  case Dir_Incoming:
    return L"Dir_Incoming";
  case Dir_Outgoing:
    return L"Dir_Outgoing";
  default:
    return L"Dir_?";
  }
}

} // namespace kxdadivor
