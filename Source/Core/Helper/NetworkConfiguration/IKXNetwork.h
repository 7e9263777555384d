#pragma once

// The application's network hooks: the network layer hands the application the objects its
// start-up creates and asks it for a few services. Inert hooks carry the number the network
// start-up calls them by (NetworkHook43 is its hook 43); their objects are opaque here.

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <string>

namespace kxnetwork
{

class IKXNetwork
{
public:
  using NetworkObject = boost::shared_ptr<void>;
  using WeakNetworkObject = boost::weak_ptr<void>;

  virtual ~IKXNetwork();
  virtual void NetworkHook2(const NetworkObject& secureNetwork, const NetworkObject& machineSettings,
                            const NetworkObject& interProcessNetwork) = 0;
  virtual void NetworkHook3() = 0;
  virtual void NetworkHook4() = 0;
  virtual void NetworkHook5(const NetworkObject& interProcessNetwork) = 0;
  virtual void NetworkHook6() = 0;
  virtual void NetworkHook7() = 0;
  virtual void NetworkHook8() = 0;
  virtual void NetworkHook9() = 0;
  virtual void NetworkHook10(const NetworkObject& machineSettings, const NetworkObject& providerRegistration) = 0;
  virtual void NetworkHook11() = 0;
  virtual void NetworkHook12(const NetworkObject& providerRegistration) = 0;
  virtual void NetworkHook13() = 0;
  virtual void NetworkHook14() = 0;
  virtual void NetworkHook15() = 0;
  virtual void NetworkHook16(const NetworkObject& providerRegistration, const std::wstring& buildVersion) = 0;
  virtual void NetworkHook17() = 0;
  virtual void NetworkHook18() = 0;
  virtual void NetworkHook19() = 0;
  virtual void NetworkHook20(const NetworkObject& providerRegistration) = 0;
  virtual void NetworkHook21() = 0;
  virtual void NetworkHook22() = 0;
  virtual void NetworkHook23() = 0;
  virtual void NetworkHook24(const NetworkObject& providerRegistration) = 0;
  virtual void NetworkHook25() = 0;
  virtual void NetworkHook26() = 0;
  virtual void NetworkHook27() = 0;
  virtual void NetworkHook28() = 0;
  virtual void NetworkHook29() = 0;
  virtual void NetworkHook30(const NetworkObject& interProcessNetwork, const std::wstring& buildVersion) = 0;
  virtual void NetworkHook31() = 0;
  virtual void RequestOSSessionMode1(uint32_t sessionId) = 0;
  virtual void RequestOSSessionMode2(uint32_t sessionId) = 0;
  virtual void NetworkHook34() = 0;
  virtual void NetworkHook35(const NetworkObject& machineSettings, const NetworkObject& interProcessNetwork,
                             const NetworkObject& processConnectionRegistrar, bool serviceMode) = 0;
  virtual void NetworkHook36(const NetworkObject& secureNetwork, const WeakNetworkObject& interProcessNetwork,
                             const WeakNetworkObject& machineSettings) = 0;
  virtual void NetworkHook37() = 0;
  virtual void NetworkHook38() = 0;
  virtual void NetworkHook39(const WeakNetworkObject& machineSettings) = 0;
  virtual void NetworkHook40() = 0;
  virtual void NetworkHook41() = 0;
  virtual void NetworkHook42(const NetworkObject& machineSettings, const NetworkObject& interProcessNetwork,
                             const std::wstring& hookText) = 0;
  virtual void NetworkHook43(const NetworkObject& machineSettings) = 0;
  virtual void NetworkHook44() = 0;
  virtual void NetworkHook45() = 0;
  virtual void NetworkHook46() = 0;
  virtual void StartConfigurationController() = 0;
  virtual void StopConfigurationController() = 0;
  virtual const NetworkObject& ReleaseHeldObject() = 0;
  virtual void ResetHeldObject() = 0;
  virtual NetworkObject GetHeldObject() = 0;
  virtual void NetworkHook52(const NetworkObject& machineSettings, const NetworkObject& interProcessNetwork) = 0;
  virtual void NetworkHook53() = 0;
  virtual void NetworkHook54(const NetworkObject& routerClock, const NetworkObject& secureNetwork,
                             const NetworkObject& configurationHub, const NetworkObject& sessionInformationManager) = 0;
  virtual void NetworkHook55() = 0;
  virtual void NetworkHook56(const NetworkObject& machineSettings, const NetworkObject& secureNetwork) = 0;
  virtual void NetworkHook57() = 0;
};

} // namespace kxnetwork
