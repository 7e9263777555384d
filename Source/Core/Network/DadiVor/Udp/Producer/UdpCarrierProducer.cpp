#include "Core/Network/DadiVor/Udp/Producer/UdpCarrierProducer.h"

#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Network/DadiVor/Carrier/CarrierFactory.h"
#include "Core/Network/DadiVor/Carrier/UdpCarrier.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVor/Udp/Connection/IUdpConnection.h"
#include "Core/Network/DadiVor/Udp/Producer/IUdpCarrierConnector.h"

#include <exception>

namespace kxdadivor
{

UdpCarrierProducer::UdpCarrierProducer(const boost::shared_ptr<IRemoteSession>& session, bool roleFlag,
                                       ResultCallback resultCallback, ICarrier::BandwidthEstimatorFactory activation,
                                       UdpCarrierCreator carrierCreator)
  : CarrierProducer(session, std::move(resultCallback))
  , m_Activation(std::move(activation))
  , m_CarrierCreator(carrierCreator ? std::move(carrierCreator) : UdpCarrierCreator(&CreateFactoryCarrier))
  , m_RoleFlag(roleFlag)
{
}

boost::shared_ptr<ICarrier>
UdpCarrierProducer::CreateFactoryCarrier(const boost::shared_ptr<IUdpConnection>& connection,
                                         const boost::shared_ptr<IRemoteSession>& session, uint32_t readSize,
                                         kxhelper::CarrierType requestedCarrier, bool reestablishAllowed)
{
  return CarrierFactory::CreateUdpCarrier(connection, session, readSize, requestedCarrier, reestablishAllowed);
}

UdpCarrierProducer::~UdpCarrierProducer() = default;

void UdpCarrierProducer::SetIPv4Connector(std::unique_ptr<IUdpCarrierConnector> connector)
{
  m_IPv4Connector = std::move(connector);
}

void UdpCarrierProducer::SetIPv6Connector(std::unique_ptr<IUdpCarrierConnector> connector)
{
  m_IPv6Connector = std::move(connector);
}

void UdpCarrierProducer::ProcessCommand(const kxhelper::CCommand& command)
{
  IUdpCarrierConnector* connector = IsIPv6Command(command) ? m_IPv6Connector.get() : m_IPv4Connector.get();
  if (connector)
    connector->ProcessCommand(command);
}

void UdpCarrierProducer::Start()
{
  // Counted before any connector starts: one that fails during its start must not find every
  // connector failed while the other has not started yet.
  {
    std::lock_guard<std::mutex> lock(m_ResultMutex);
    m_StartedConnectors = (m_IPv6Connector ? 1u : 0u) + (m_IPv4Connector ? 1u : 0u);
  }
  if (m_IPv6Connector)
    StartConnector(*m_IPv6Connector, kxhelper::IPProtocolIPv6);
  if (m_IPv4Connector)
    StartConnector(*m_IPv4Connector, kxhelper::IPProtocolIPv4);
}

void UdpCarrierProducer::StartConnector(IUdpCarrierConnector& connector, kxhelper::IPProtocol family)
{
  const boost::shared_ptr<UdpCarrierProducer> self = shared_from_this();
  connector.Start(
      GetSession(), m_RoleFlag,
      [self](ConnectResult result, bool prepareSwitch, const boost::shared_ptr<IUdpConnection>& connection) {
        self->HandleHolePunchingResult(result, prepareSwitch, connection);
      },
      family);
  connector.Begin();
}

void UdpCarrierProducer::Stop()
{
  if (m_IPv4Connector)
    m_IPv4Connector->Stop();
  if (m_IPv6Connector)
    m_IPv6Connector->Stop();
}

void UdpCarrierProducer::HandleHolePunchingResult(ConnectResult result, bool prepareSwitch,
                                                  const boost::shared_ptr<IUdpConnection>& connection)
{
  if (result != ConnectResult::Connected || !connection)
  {
    bool allFailed = false;
    {
      std::lock_guard<std::mutex> lock(m_ResultMutex);
      ++m_FailedConnectors;
      allFailed = m_FailedConnectors == m_StartedConnectors;
    }
    if (allFailed)
      ReportFailure(prepareSwitch);
    return;
  }
  if (m_SuccessTaken.exchange(true))
    return;

  CarrierActivator activator = ChooseActivator(prepareSwitch, *connection);
  boost::shared_ptr<ICarrier> carrier;
  try
  {
    carrier = m_CarrierCreator(connection, GetSession(), GetSession()->GetReceiveBufferSize(), m_RequestedCarrier,
                               !prepareSwitch);
  }
  catch (const std::exception& exception)
  {
    // The decision is taken: without a report here the requester would wait for ever.
    kxhelper::LogException(L"UdpCarrierProducer::HandleHolePunchingResult()", exception);
  }
  if (!carrier)
  {
    ReportFailure(prepareSwitch);
    return;
  }
  ReportResult(m_RequestedCarrier, carrier, std::move(activator));
  OnHolePunchingResult(prepareSwitch, connection);
}

void UdpCarrierProducer::ReportFailure(bool prepareSwitch)
{
  ReportResult(m_RequestedCarrier, boost::shared_ptr<ICarrier>(), NoOpCarrierActivator());
  OnHolePunchingResult(prepareSwitch, boost::shared_ptr<IUdpConnection>());
}

CarrierActivator UdpCarrierProducer::ChooseActivator(bool prepareSwitch, const IUdpConnection& connection) const
{
  if (connection.IsHeartbeatDisabled())
  {
    // The flag is the IPv4 connector's; without one, the IPv6 connector speaks for the same
    // partner.
    const IUdpCarrierConnector* source = m_IPv4Connector ? m_IPv4Connector.get() : m_IPv6Connector.get();
    return LegacyClientUdpCarrierActivator(m_Activation, source && source->GetActivationFlag());
  }
  switch (m_RequestedCarrier)
  {
  case kxhelper::CarrierType::UdpToRouter:
    return SupportiveCarrierActivator(m_Activation);
  case kxhelper::CarrierType::UdpToPartner:
    if (prepareSwitch)
      return RequestSwitchCarrierActivator(m_Activation);
    return DefaultCarrierActivator(m_Activation);
  default:
    kxhelper::LogF(400,
                   L"UdpCarrierProducer::HandleHolePunchingResult(): Requested Carrier is not UdpToPartner or "
                   L"UdpToRouter %1%",
                   static_cast<int32_t>(m_RequestedCarrier));
    return NoOpCarrierActivator();
  }
}

void UdpCarrierProducer::OnHolePunchingResult(bool, const boost::shared_ptr<IUdpConnection>&)
{
}

bool UdpCarrierProducer::IsIPv6Command(const kxhelper::CCommand& command)
{
  const unsigned char* data = command.GetData();
  const uint64_t length = data ? command.length : 0;
  switch (command.type)
  {
  case kxhelper::CMD_REQUEST_UDP_TO_ROUTER:
    return length > 32;
  case kxhelper::CMD_UDPFLOWCONTROL:
    if (length < MinFlowControlLength)
    {
      kxhelper::LogF(200,
                     L"UdpCarrierProducer::IsIPv6Command(): received CCommand of type CMD_UDPFLOWCONTROL that is too "
                     L"short. size: %1%",
                     length);
      return false;
    }
    return data[(data[0] == 11 || data[0] == 12) ? 149 : 148] == 2;
  default:
    return false;
  }
}

} // namespace kxdadivor
