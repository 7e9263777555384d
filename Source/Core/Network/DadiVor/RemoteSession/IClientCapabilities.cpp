#include "Core/Network/DadiVor/RemoteSession/IClientCapabilities.h"

#include <mutex>

namespace kxdadivor
{

namespace IClientCapabilitiesDetail
{

std::mutex& TheMutex()
{
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<const IClientCapabilities>& TheInstalled()
{
  static std::shared_ptr<const IClientCapabilities> installed;
  return installed;
}

} // namespace IClientCapabilitiesDetail

IClientCapabilities::~IClientCapabilities() = default;

void IClientCapabilities::Install(std::shared_ptr<const IClientCapabilities> capabilities)
{
  std::lock_guard<std::mutex> lock(IClientCapabilitiesDetail::TheMutex());
  IClientCapabilitiesDetail::TheInstalled().swap(capabilities);
}

std::shared_ptr<const IClientCapabilities> IClientCapabilities::GetInstalled()
{
  std::lock_guard<std::mutex> lock(IClientCapabilitiesDetail::TheMutex());
  return IClientCapabilitiesDetail::TheInstalled();
}

} // namespace kxdadivor
