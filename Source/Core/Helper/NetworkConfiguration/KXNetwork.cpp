#include "Core/Helper/NetworkConfiguration/KXNetwork.h"

#include "Core/Helper/NetworkConfiguration/IConfigurationControllerService.h"
#include "Core/Helper/Process/ProcessInfo.h"
#include "Core/Helper/SessionState/IOSSessionObject.h"

#include <utility>

namespace kxconfig
{

KXNetwork::KXNetwork(const std::wstring& /*applicationText*/, bool /*flag*/,
                     std::shared_ptr<kxconfiguration::IConfigurationControllerService> controllerService)
  : m_ControllerService(std::move(controllerService))
  , m_Holder(std::make_unique<NetworkObject>())
{
}

KXNetwork::~KXNetwork() = default;

void KXNetwork::RequestOSSession(uint32_t sessionId, int mode)
{
  if (!kxhelper::IsProcessOwnerRootUser())
  {
    return;
  }
  if (const auto sessionObject = kxsystem::CreateOSSessionObject(sessionId, {}))
  {
    sessionObject->Request(mode);
  }
}

void KXNetwork::RequestOSSessionMode1(uint32_t sessionId)
{
  RequestOSSession(sessionId, 1);
}

void KXNetwork::RequestOSSessionMode2(uint32_t sessionId)
{
  RequestOSSession(sessionId, 2);
}

void KXNetwork::StartConfigurationController()
{
  if (m_ControllerService)
  {
    m_ControllerService->StartConfigurationController();
  }
}

void KXNetwork::StopConfigurationController()
{
  if (m_ControllerService)
  {
    m_ControllerService->StopConfigurationController();
  }
}

const KXNetwork::NetworkObject& KXNetwork::ReleaseHeldObject()
{
  m_Holder->reset();
  return *m_Holder;
}

void KXNetwork::ResetHeldObject()
{
  m_Holder->reset();
}

KXNetwork::NetworkObject KXNetwork::GetHeldObject()
{
  return *m_Holder;
}

// The hooks below accept what the network layer hands over and keep nothing.

void KXNetwork::NetworkHook2(const NetworkObject& /*secureNetwork*/, const NetworkObject& /*machineSettings*/,
                             const NetworkObject& /*interProcessNetwork*/)
{
}

void KXNetwork::NetworkHook3()
{
}

void KXNetwork::NetworkHook4()
{
}

void KXNetwork::NetworkHook5(const NetworkObject& /*interProcessNetwork*/)
{
}

void KXNetwork::NetworkHook6()
{
}

void KXNetwork::NetworkHook7()
{
}

void KXNetwork::NetworkHook8()
{
}

void KXNetwork::NetworkHook9()
{
}

void KXNetwork::NetworkHook10(const NetworkObject& /*machineSettings*/, const NetworkObject& /*providerRegistration*/)
{
}

void KXNetwork::NetworkHook11()
{
}

void KXNetwork::NetworkHook12(const NetworkObject& /*providerRegistration*/)
{
}

void KXNetwork::NetworkHook13()
{
}

void KXNetwork::NetworkHook14()
{
}

void KXNetwork::NetworkHook15()
{
}

void KXNetwork::NetworkHook16(const NetworkObject& /*providerRegistration*/, const std::wstring& /*buildVersion*/)
{
}

void KXNetwork::NetworkHook17()
{
}

void KXNetwork::NetworkHook18()
{
}

void KXNetwork::NetworkHook19()
{
}

void KXNetwork::NetworkHook20(const NetworkObject& /*providerRegistration*/)
{
}

void KXNetwork::NetworkHook21()
{
}

void KXNetwork::NetworkHook22()
{
}

void KXNetwork::NetworkHook23()
{
}

void KXNetwork::NetworkHook24(const NetworkObject& /*providerRegistration*/)
{
}

void KXNetwork::NetworkHook25()
{
}

void KXNetwork::NetworkHook26()
{
}

void KXNetwork::NetworkHook27()
{
}

void KXNetwork::NetworkHook28()
{
}

void KXNetwork::NetworkHook29()
{
}

void KXNetwork::NetworkHook30(const NetworkObject& /*interProcessNetwork*/, const std::wstring& /*buildVersion*/)
{
}

void KXNetwork::NetworkHook31()
{
}

void KXNetwork::NetworkHook34()
{
}

void KXNetwork::NetworkHook35(const NetworkObject& /*machineSettings*/, const NetworkObject& /*interProcessNetwork*/,
                              const NetworkObject& /*processConnectionRegistrar*/, bool /*serviceMode*/)
{
}

void KXNetwork::NetworkHook36(const NetworkObject& /*secureNetwork*/, const WeakNetworkObject& /*interProcessNetwork*/,
                              const WeakNetworkObject& /*machineSettings*/)
{
}

void KXNetwork::NetworkHook37()
{
}

void KXNetwork::NetworkHook38()
{
}

void KXNetwork::NetworkHook39(const WeakNetworkObject& /*machineSettings*/)
{
}

void KXNetwork::NetworkHook40()
{
}

void KXNetwork::NetworkHook41()
{
}

void KXNetwork::NetworkHook42(const NetworkObject& /*machineSettings*/, const NetworkObject& /*interProcessNetwork*/,
                              const std::wstring& /*hookText*/)
{
}

void KXNetwork::NetworkHook43(const NetworkObject& /*machineSettings*/)
{
}

void KXNetwork::NetworkHook44()
{
}

void KXNetwork::NetworkHook45()
{
}

void KXNetwork::NetworkHook46()
{
}

void KXNetwork::NetworkHook52(const NetworkObject& /*machineSettings*/, const NetworkObject& /*interProcessNetwork*/)
{
}

void KXNetwork::NetworkHook53()
{
}

void KXNetwork::NetworkHook54(const NetworkObject& /*routerClock*/, const NetworkObject& /*secureNetwork*/,
                              const NetworkObject& /*configurationHub*/,
                              const NetworkObject& /*sessionInformationManager*/)
{
}

void KXNetwork::NetworkHook55()
{
}

void KXNetwork::NetworkHook56(const NetworkObject& /*machineSettings*/, const NetworkObject& /*secureNetwork*/)
{
}

void KXNetwork::NetworkHook57()
{
}

} // namespace kxconfig
