#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Network/DadiVor/BandwidthTest/BandwidthTestResult.h"
#include "Core/Network/DadiVor/Carrier/ICarrier.h"
#include "Core/Network/DadiVor/Connection/ConnectionInfo.h"
#include "Core/Network/DadiVor/PostCompletion.h"
#include "Core/Network/DadiVor/RemoteSession/RemoteSessionInfo.h"

#include <boost/system/error_code.hpp>

namespace kxdadivor
{

IRemoteSender::~IRemoteSender() = default;

void IRemoteSender::SendCmds(const std::vector<kxhelper::CCommand>& commands, const SendHandler& handler,
                             const SendHandler& ackHandler, kxhelper::CarrierType carrierType)
{
  if (commands.empty())
  {
    PostCompletions(handler, ackHandler, boost::system::error_code());
    return;
  }
  for (size_t i = 0; i + 1 < commands.size(); ++i)
    SendCmd(commands[i], SendHandler(), SendHandler(), carrierType);
  SendCmd(commands.back(), handler, ackHandler, carrierType);
}

void IRemoteSender::PostCmd(const kxhelper::CCommand& command, const SendHandler& handler,
                            const SendHandler& ackHandler, kxhelper::CarrierType carrierType)
{
  SendCmd(command, handler, ackHandler, carrierType);
}

void IRemoteSender::DisconnectAndEndSession(int32_t)
{
}

uint64_t IRemoteSender::GetSpecialRoleSupport() const
{
  return 0;
}

IRemoteSession::~IRemoteSession() = default;

void IRemoteSession::SendCmd(kxhelper::CCommand&& command, const SendHandler& handler, const SendHandler& ackHandler,
                             kxhelper::CarrierType carrierType)
{
  const kxhelper::CCommand& copy = command;
  SendCmd(copy, handler, ackHandler, carrierType);
}

void IRemoteSession::SendCmds(std::vector<kxhelper::CCommand>&& commands, const SendHandler& handler,
                              const SendHandler& ackHandler, kxhelper::CarrierType carrierType)
{
  const std::vector<kxhelper::CCommand>& copy = commands;
  SendCmds(copy, handler, ackHandler, carrierType);
}

void IRemoteSession::PostCmd(kxhelper::CCommand&& command, const SendHandler& handler, const SendHandler& ackHandler,
                             kxhelper::CarrierType carrierType)
{
  const kxhelper::CCommand& copy = command;
  PostCmd(copy, handler, ackHandler, carrierType);
}

void IRemoteSession::PostCmds(std::vector<kxhelper::CCommand>&& commands, const SendHandler& handler,
                              const SendHandler& ackHandler, kxhelper::CarrierType carrierType)
{
  const std::vector<kxhelper::CCommand>& copy = commands;
  PostCmds(copy, handler, ackHandler, carrierType);
}

void IRemoteSession::PostCmds(const std::vector<kxhelper::CCommand>& commands, const SendHandler& handler,
                              const SendHandler& ackHandler, kxhelper::CarrierType carrierType)
{
  SendCmds(commands, handler, ackHandler, carrierType);
}

void IRemoteSession::setClientID(uint32_t)
{
}

uint32_t IRemoteSession::GetPartnerGatewayLevel() const
{
  return GetIdentification()[2];
}

void IRemoteSession::setSessionType(SessionType)
{
}

void IRemoteSession::SetIdentification(const Identification&)
{
}

void IRemoteSession::SetSessionID(uint32_t, uint16_t)
{
}

std::pair<uint32_t, uint16_t> IRemoteSession::GetOrCreateSessionID()
{
  return GetSessionID();
}

void IRemoteSession::SetFeatureFlags(uint32_t)
{
}

uint32_t IRemoteSession::GetFeatureFlags() const
{
  return 0;
}

uint32_t IRemoteSession::GetCapabilityBits1() const
{
  return GetIdentification()[6];
}

uint32_t IRemoteSession::GetCapabilityBits2() const
{
  return GetIdentification()[7];
}

void IRemoteSession::SetSupportsEndSession(bool)
{
}

uint32_t IRemoteSession::GetCreationTick() const
{
  return 0;
}

RemoteSenderInfo IRemoteSession::GetRemoteSenderInfo()
{
  RemoteSenderInfo info;
  info.remoteSessionNumber = GetRemoteSessionNumber();
  info.clientID = GetClientID();
  info.partnerGatewayLevel = GetPartnerGatewayLevel();
  info.featureFlags = GetFeatureFlags();
  info.session = shared_from_this();
  return info;
}

uint64_t IRemoteSession::GetSpareValue() const
{
  return 0;
}

bool IRemoteSession::IsAvailable() const
{
  return true;
}

boost::shared_ptr<void> IRemoteSession::GetAttachedObject() const
{
  return boost::shared_ptr<void>();
}

void IRemoteSession::SetAttachedObject(const boost::shared_ptr<void>&)
{
}

void IRemoteSession::SetBandwithEstimatorResult(const BandwidthTestResult&)
{
}

BandwidthTestResult IRemoteSession::GetBandwithEstimatorResult(uint32_t testType) const
{
  BandwidthTestResult result;
  result.testType = testType;
  return result;
}

boost::shared_ptr<ICarrier> IRemoteSession::GetCarrier(kxhelper::CarrierType) const
{
  return boost::shared_ptr<ICarrier>();
}

boost::shared_ptr<ICarrier> IRemoteSession::GetCarrierForSending(kxhelper::CarrierType type)
{
  return GetCarrier(type);
}

boost::shared_ptr<ICarrier> IRemoteSession::GetCarrierIfStable(kxhelper::CarrierType type)
{
  return GetCarrier(type);
}

void IRemoteSession::AddCarrier(kxhelper::CarrierType, bool)
{
}

void IRemoteSession::EndCarriers(bool)
{
}

void IRemoteSession::SetAllowedCarrierType(kxhelper::CarrierType)
{
}

bool IRemoteSession::IsCarrierTypeAllowed(kxhelper::CarrierType) const
{
  return true;
}

bool IRemoteSession::HasActiveCarrier(kxhelper::CarrierType) const
{
  return false;
}

kxhelper::CarrierType IRemoteSession::GetPrimaryCarrierType() const
{
  return kxhelper::CarrierType::Router;
}

kxhelper::CarrierType IRemoteSession::GetPassiveCarrierType() const
{
  return GetPrimaryCarrierType() == kxhelper::CarrierType::Router ? kxhelper::CarrierType::UdpToPartner
                                                                  : kxhelper::CarrierType::Router;
}

bool IRemoteSession::MayTriggerUdpToRouter() const
{
  return true;
}

void IRemoteSession::ForceDefaultCarrier()
{
}

void IRemoteSession::RequestRouterCarrier(const std::function<void(bool)>&)
{
}

void IRemoteSession::SendPendingCmds()
{
}

uint64_t IRemoteSession::GetConnectionCount() const
{
  return 0;
}

bool IRemoteSession::AreAllCarriersStopping() const
{
  return true;
}

bool IRemoteSession::IsRouterCarrierEnding() const
{
  return true;
}

void IRemoteSession::SetVerboseEndReport(kxhelper::CarrierType)
{
}

void IRemoteSession::ChangeRouterAddress(const boost::asio::ip::address&)
{
}

std::wstring IRemoteSession::GetRouterConnectionText() const
{
  return std::wstring();
}

std::wstring IRemoteSession::GetConnectionType() const
{
  return std::wstring();
}

uint32_t IRemoteSession::GetPrimaryIpVersion() const
{
  return 0;
}

uint16_t IRemoteSession::GetPrimaryCarrierValue() const
{
  return 0;
}

void IRemoteSession::CloseCarriersWithText(const std::string&)
{
}

void IRemoteSession::ProcessProducerCommand(const kxhelper::CCommand&)
{
}

void IRemoteSession::NotifyProducersSwitchedToUdp()
{
}

void IRemoteSession::ProcessCarrierSwitch(const kxhelper::CCommand&)
{
}

void IRemoteSession::ProcessRemoteDeactivationState(const kxhelper::CCommand&, kxhelper::CarrierType)
{
}

void IRemoteSession::SetCongestionReportTarget(const boost::weak_ptr<IRemoteSession>&)
{
}

void IRemoteSession::ResetCongestionReportTarget()
{
}

uint32_t IRemoteSession::GetDeactivationValue(kxhelper::CarrierType) const
{
  return 0;
}

bool IRemoteSession::HasDeactivationValue(uint32_t) const
{
  return false;
}

std::pair<bool, uint32_t> IRemoteSession::GetCarrierMetric(kxhelper::CarrierType) const
{
  return {false, 0};
}

uint32_t IRemoteSession::GetRouterDeactivationValue() const
{
  return 0;
}

bool IRemoteSession::IsRouterCarrierFinishing() const
{
  return false;
}

bool IRemoteSession::IsDeactivationComplete() const
{
  return true;
}

bool IRemoteSession::IsUdpToPartnerDeactivated() const
{
  return false;
}

bool IRemoteSession::UdpToPartnerFlushedSendBuffer() const
{
  return false;
}

uint32_t IRemoteSession::GetCarrierActiveSeconds(kxhelper::CarrierType) const
{
  return 0;
}

uint32_t IRemoteSession::GetContainerCounter() const
{
  return 0;
}

uint32_t IRemoteSession::GetUdpToRouterState() const
{
  return 0;
}

void IRemoteSession::UpdateTransferRates()
{
}

CarrierConnectionStatistics IRemoteSession::GetConnectionStatistics() const
{
  return CarrierConnectionStatistics();
}

uint64_t IRemoteSession::GetBytesReceived() const
{
  return 0;
}

uint64_t IRemoteSession::GetBytesSent() const
{
  return 0;
}

uint64_t IRemoteSession::GetReceiveRate() const
{
  return 0;
}

uint64_t IRemoteSession::GetSendRate() const
{
  return 0;
}

void IRemoteSession::GetSessionInfo(RemoteSessionInfo&)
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
