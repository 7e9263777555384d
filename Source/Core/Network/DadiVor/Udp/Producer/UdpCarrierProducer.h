#pragma once

// The carrier producer for UDP carriers (UdpToPartner or UdpToRouter): runs up to two connectors
// at once, one over IPv4 and one over IPv6, turns the first connection that succeeds into a UDP
// carrier with the activator that fits it, and reports that no carrier was made once every
// started connector has failed. Hole-punching commands of the session go to the connector of
// their address family. The network service's producer installs the connectors and records its
// statistics in OnHolePunchingResult.
//
// Connectors report on their own strands: the first success wins by an atomic exchange, the
// failures are counted under a mutex, so the decision is made exactly once.

#include "Core/Helper/Carrier/CarrierType.h"
#include "Core/Helper/Network/IPProtocol.h"
#include "Core/Network/DadiVor/Carrier/CarrierProducer.h"
#include "Core/Network/DadiVor/Carrier/ICarrier.h"
#include "Core/Network/DadiVor/Tcp/ConnectResult.h"

#include <boost/enable_shared_from_this.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace kxdadivor
{

class IUdpCarrierConnector;
class IUdpConnection;

class UdpCarrierProducer : public CarrierProducer, public boost::enable_shared_from_this<UdpCarrierProducer>
{
public:
  // Builds the UDP carrier over the connection and makes it the connection's carrier: (connection,
  // session, the session's read size, requested carrier, re-establish flag). The carrier factory
  // of the carrier library in production; throws kxstd::CException when it cannot.
  using UdpCarrierCreator = std::function<boost::shared_ptr<ICarrier>(
      const boost::shared_ptr<IUdpConnection>& connection, const boost::shared_ptr<IRemoteSession>& session,
      uint32_t readSize, kxhelper::CarrierType requestedCarrier, bool reestablishAllowed)>;

  static constexpr size_t MinFlowControlLength = 156;

  // activation: the estimator factory every activator is given (its result callback). An empty
  // creator is the carrier factory's CreateUdpCarrier.
  UdpCarrierProducer(const boost::shared_ptr<IRemoteSession>& session, bool roleFlag, ResultCallback resultCallback,
                     ICarrier::BandwidthEstimatorFactory activation,
                     UdpCarrierCreator carrierCreator = UdpCarrierCreator());
  ~UdpCarrierProducer() override;

  // Installed by the creator before Start.
  void SetRequestedCarrier(kxhelper::CarrierType type) { m_RequestedCarrier = type; }
  kxhelper::CarrierType GetRequestedCarrier() const { return m_RequestedCarrier; }
  void SetIPv4Connector(std::unique_ptr<IUdpCarrierConnector> connector);
  void SetIPv6Connector(std::unique_ptr<IUdpCarrierConnector> connector);

  // To the IPv6 connector when the command is an IPv6 one, else to the IPv4 connector.
  void ProcessCommand(const kxhelper::CCommand& command) override;
  // Starts the IPv6 connector, then the IPv4 connector. Throws boost::bad_weak_ptr when the
  // producer is not held by a shared pointer.
  void Start() override;
  // Stops the IPv4 connector, then the IPv6 connector.
  void Stop() override;

  void HandleHolePunchingResult(ConnectResult result, bool prepareSwitch,
                                const boost::shared_ptr<IUdpConnection>& connection);
  static bool IsIPv6Command(const kxhelper::CCommand& command);
  // The carrier factory's UDP carrier, as a UdpCarrierCreator.
  static boost::shared_ptr<ICarrier> CreateFactoryCarrier(const boost::shared_ptr<IUdpConnection>& connection,
                                                          const boost::shared_ptr<IRemoteSession>& session,
                                                          uint32_t readSize, kxhelper::CarrierType requestedCarrier,
                                                          bool reestablishAllowed);

protected:
  // After every decision; the connection is empty when no carrier was made.
  virtual void OnHolePunchingResult(bool prepareSwitch, const boost::shared_ptr<IUdpConnection>& connection);

private:
  void StartConnector(IUdpCarrierConnector& connector, kxhelper::IPProtocol family);
  CarrierActivator ChooseActivator(bool prepareSwitch, const IUdpConnection& connection) const;
  void ReportFailure(bool prepareSwitch);

  std::unique_ptr<IUdpCarrierConnector> m_IPv4Connector;
  std::unique_ptr<IUdpCarrierConnector> m_IPv6Connector;
  kxhelper::CarrierType m_RequestedCarrier = kxhelper::CarrierType::None;
  ICarrier::BandwidthEstimatorFactory m_Activation;
  UdpCarrierCreator m_CarrierCreator;
  const bool m_RoleFlag;
  std::atomic<bool> m_SuccessTaken{false};
  std::mutex m_ResultMutex;
  uint32_t m_StartedConnectors = 0;
  uint32_t m_FailedConnectors = 0;
};

} // namespace kxdadivor
