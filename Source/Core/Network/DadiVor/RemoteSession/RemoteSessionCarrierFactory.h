#pragma once

// Where a remote session gets its carrier container and the first carrier over the connection
// that created it. The network start-up installs the concrete ones; tests hand in fakes.

#include "Core/Helper/Carrier/CarrierType.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <memory>

namespace kxdadivor
{

class Carrier;
class ICarrierContainer;
class IConnection;
class IRemoteSession;

struct RemoteSessionCarrierFactory
{
  std::function<std::unique_ptr<ICarrierContainer>(IRemoteSession&)> CreateCarrierContainer;
  // A carrier of the type over the connection for the session, reading receiveBufferSize bytes at
  // a time; throws kxstd::CException "RemoteSession::CreateRemoteSession(): Wrong Type of
  // ConnectionPtr" for a connection it does not know.
  std::function<boost::shared_ptr<Carrier>(const boost::shared_ptr<IConnection>& connection,
                                           const boost::shared_ptr<IRemoteSession>& session, uint32_t receiveBufferSize,
                                           kxhelper::CarrierType type)>
      CreateCarrier;

  // The factories of the sessions that the connections create; empty until installed.
  static void Install(const RemoteSessionCarrierFactory& factory);
  static RemoteSessionCarrierFactory GetInstalled();
};

} // namespace kxdadivor
