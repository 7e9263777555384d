#include "Core/Helper/Carrier/OwnPortwellID.h"

#include "Core/Helper/Network/HostHelpers.h"
#include "Core/Helper/Settings/ISettings.h"

#include <map>
#include <mutex>

namespace kxhelper
{
namespace OwnPortwellIDDetail
{
struct Registry
{
  std::mutex lock;
  int32_t defaultId = 0;
  std::map<std::wstring, int32_t> idsByHost;
};

Registry& TheRegistry()
{
  static Registry registry;
  return registry;
}
} // namespace OwnPortwellIDDetail

void SetOwnPortwellID(ISettings& settings, int32_t id, const std::wstring& host)
{
  const std::wstring normalised = GetHostWithoutPort(host);
  const bool usesCustomServer = settings.GetBool(L"Uses_CustomServer");
  const std::wstring gateway = settings.GetString(L"Gatewayname");

  OwnPortwellIDDetail::Registry& registry = OwnPortwellIDDetail::TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  if (normalised.empty() || !usesCustomServer || gateway == normalised)
    registry.defaultId = id;
  registry.idsByHost[normalised] = id;
}

int32_t GetOwnPortwellID(ISettings& settings, const std::wstring& host)
{
  const bool usesCustomServer = settings.GetBool(L"Uses_CustomServer");
  const std::wstring normalised = GetHostWithoutPort(host);

  OwnPortwellIDDetail::Registry& registry = OwnPortwellIDDetail::TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  if (host.empty() || !usesCustomServer)
    return registry.defaultId;
  const auto found = registry.idsByHost.find(normalised);
  return found == registry.idsByHost.end() ? 0 : found->second;
}

} // namespace kxhelper
