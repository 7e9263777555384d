#pragma once

// The common base of the hole-punching state machines (directly to the partner, and through the
// router): it holds the emerging connection the machine works on, the flags the machine
// consults, and turns the machine's verdict into the result the UDP carrier producer receives.
// All calls come from the machine's strand; no lock.

#include "Core/Network/DadiVor/Tcp/ConnectResult.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include <functional>

namespace kxdadivor
{

class EmergingUdpConnection;
class IUdpConnection;

class UdpConnectionCreatorBackend : public boost::enable_shared_from_this<UdpConnectionCreatorBackend>
{
public:
  // The outcome, the prepare-switch flag and the connection; the producer's connector callable.
  using ResultCallback = std::function<void(ConnectResult result, bool prepareSwitch,
                                            const boost::shared_ptr<IUdpConnection>& connection)>;

  // The result callable may be empty.
  UdpConnectionCreatorBackend(const boost::shared_ptr<EmergingUdpConnection>& connection, bool roleFlag,
                              ResultCallback resultCallback);
  virtual ~UdpConnectionCreatorBackend();
  UdpConnectionCreatorBackend(const UdpConnectionCreatorBackend&) = delete;
  UdpConnectionCreatorBackend& operator=(const UdpConnectionCreatorBackend&) = delete;

  // The socket's remote endpoint becomes the UDP connection's address and port.
  virtual void AdoptRemoteEndpoint();
  // Ends the emerging phase (delegating for Connected), takes the connection with its legacy-peer
  // flag set, and reports the result, the flag and the connection. Once per machine run.
  void FinishConnection(ConnectResult result, bool prepareSwitch);
  bool IsPrepareSwitchReceived() const { return m_PrepareSwitchReceived; }
  void SetPrepareSwitchReceived(bool received) { m_PrepareSwitchReceived = received; }
  bool GetRoleFlag() const { return m_RoleFlag; }
  const boost::shared_ptr<EmergingUdpConnection>& GetEmergingConnection() const { return m_Connection; }

protected:
  // A hook of the machines; nothing here.
  virtual void OnBackendEvent();

private:
  boost::shared_ptr<EmergingUdpConnection> m_Connection;
  ResultCallback m_ResultCallback;
  bool m_PrepareSwitchReceived = false;
  const bool m_RoleFlag;
};

} // namespace kxdadivor
