#include "Core/Network/DadiVor/RemoteSession/RemoteSessionCarrierFactory.h"

#include "Core/Network/DadiVor/Carrier/Carrier.h"
#include "Core/Network/DadiVor/Carrier/ICarrierContainer.h"

#include <mutex>

namespace kxdadivor
{

namespace RemoteSessionCarrierFactoryDetail
{

struct InstalledCarrierFactory
{
  std::mutex mutex;
  RemoteSessionCarrierFactory factory;
};

InstalledCarrierFactory& TheInstalledCarrierFactory()
{
  // Never destroyed: sessions may be created while the process ends.
  static InstalledCarrierFactory* installed = new InstalledCarrierFactory;
  return *installed;
}

} // namespace RemoteSessionCarrierFactoryDetail

using namespace RemoteSessionCarrierFactoryDetail;

void RemoteSessionCarrierFactory::Install(const RemoteSessionCarrierFactory& factory)
{
  InstalledCarrierFactory& installed = TheInstalledCarrierFactory();
  std::lock_guard<std::mutex> lock(installed.mutex);
  installed.factory = factory;
}

RemoteSessionCarrierFactory RemoteSessionCarrierFactory::GetInstalled()
{
  InstalledCarrierFactory& installed = TheInstalledCarrierFactory();
  std::lock_guard<std::mutex> lock(installed.mutex);
  return installed.factory;
}

} // namespace kxdadivor
