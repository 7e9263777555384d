#pragma once

// The meeting application's network hooks. Almost every hook is inert; only the configuration
// controller's start and stop, the session requests and the held-object slot do anything.

#include "Core/Helper/NetworkConfiguration/IKXNetwork.h"

#include <boost/enable_shared_from_this.hpp>

#include <memory>
#include <string>

namespace kxconfiguration
{
class IConfigurationControllerService;
}

namespace kxconfig
{

class KXNetwork : public kxnetwork::IKXNetwork, public boost::enable_shared_from_this<KXNetwork>
{
public:
  // applicationText and flag are accepted and ignored. controllerService is where start and
  // stop of the configuration controller go; empty means there is none.
  KXNetwork(const std::wstring& applicationText, bool flag,
            std::shared_ptr<kxconfiguration::IConfigurationControllerService> controllerService = {});
  ~KXNetwork() override;
  KXNetwork(const KXNetwork&) = delete;
  KXNetwork& operator=(const KXNetwork&) = delete;

  void NetworkHook2(const NetworkObject& secureNetwork, const NetworkObject& machineSettings,
                    const NetworkObject& interProcessNetwork) override;
  void NetworkHook3() override;
  void NetworkHook4() override;
  void NetworkHook5(const NetworkObject& interProcessNetwork) override;
  void NetworkHook6() override;
  void NetworkHook7() override;
  void NetworkHook8() override;
  void NetworkHook9() override;
  void NetworkHook10(const NetworkObject& machineSettings, const NetworkObject& providerRegistration) override;
  void NetworkHook11() override;
  void NetworkHook12(const NetworkObject& providerRegistration) override;
  void NetworkHook13() override;
  void NetworkHook14() override;
  void NetworkHook15() override;
  void NetworkHook16(const NetworkObject& providerRegistration, const std::wstring& buildVersion) override;
  void NetworkHook17() override;
  void NetworkHook18() override;
  void NetworkHook19() override;
  void NetworkHook20(const NetworkObject& providerRegistration) override;
  void NetworkHook21() override;
  void NetworkHook22() override;
  void NetworkHook23() override;
  void NetworkHook24(const NetworkObject& providerRegistration) override;
  void NetworkHook25() override;
  void NetworkHook26() override;
  void NetworkHook27() override;
  void NetworkHook28() override;
  void NetworkHook29() override;
  void NetworkHook30(const NetworkObject& interProcessNetwork, const std::wstring& buildVersion) override;
  void NetworkHook31() override;
  void RequestOSSessionMode1(uint32_t sessionId) override;
  void RequestOSSessionMode2(uint32_t sessionId) override;
  void NetworkHook34() override;
  void NetworkHook35(const NetworkObject& machineSettings, const NetworkObject& interProcessNetwork,
                     const NetworkObject& processConnectionRegistrar, bool serviceMode) override;
  void NetworkHook36(const NetworkObject& secureNetwork, const WeakNetworkObject& interProcessNetwork,
                     const WeakNetworkObject& machineSettings) override;
  void NetworkHook37() override;
  void NetworkHook38() override;
  void NetworkHook39(const WeakNetworkObject& machineSettings) override;
  void NetworkHook40() override;
  void NetworkHook41() override;
  void NetworkHook42(const NetworkObject& machineSettings, const NetworkObject& interProcessNetwork,
                     const std::wstring& hookText) override;
  void NetworkHook43(const NetworkObject& machineSettings) override;
  void NetworkHook44() override;
  void NetworkHook45() override;
  void NetworkHook46() override;
  void StartConfigurationController() override;
  void StopConfigurationController() override;
  const NetworkObject& ReleaseHeldObject() override;
  void ResetHeldObject() override;
  NetworkObject GetHeldObject() override;
  void NetworkHook52(const NetworkObject& machineSettings, const NetworkObject& interProcessNetwork) override;
  void NetworkHook53() override;
  void NetworkHook54(const NetworkObject& routerClock, const NetworkObject& secureNetwork,
                     const NetworkObject& configurationHub, const NetworkObject& sessionInformationManager) override;
  void NetworkHook55() override;
  void NetworkHook56(const NetworkObject& machineSettings, const NetworkObject& secureNetwork) override;
  void NetworkHook57() override;

private:
  void RequestOSSession(uint32_t sessionId, int mode);

  std::shared_ptr<kxconfiguration::IConfigurationControllerService> m_ControllerService;
  std::unique_ptr<NetworkObject> m_Holder;
};

} // namespace kxconfig
