#pragma once

// A hole-punching connector as the UDP carrier producer drives it: the hole puncher towards the
// partner or the UDP connector towards the router, for one address family. The hole-punching
// library implements it; tests use a fake. The connector reports once, on its own strand,
// through the result callable it was started with, and lets go of that callable when stopped.

#include "Core/Helper/Network/IPProtocol.h"
#include "Core/Network/DadiVor/Tcp/ConnectResult.h"

#include <boost/shared_ptr.hpp>

#include <functional>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class IRemoteSession;
class IUdpConnection;

class IUdpCarrierConnector
{
public:
  // The outcome, whether the partner's UDP prepare-switch message had arrived, and the
  // connection (empty on failure). Every result other than Connected is a failure.
  using ResultCallback = std::function<void(ConnectResult result, bool prepareSwitch,
                                            const boost::shared_ptr<IUdpConnection>& connection)>;

  virtual ~IUdpCarrierConnector();

  virtual void Start(const boost::shared_ptr<IRemoteSession>& session, bool roleFlag, ResultCallback callback,
                     kxhelper::IPProtocol family) = 0;
  // The second start step.
  virtual void Begin() = 0;
  virtual void Stop() = 0;
  virtual void ProcessCommand(const kxhelper::CCommand& command) = 0;
  // Whether the connector was asked to activate the carrier; always false for router connectors.
  virtual bool GetActivationFlag() const = 0;
};

} // namespace kxdadivor
