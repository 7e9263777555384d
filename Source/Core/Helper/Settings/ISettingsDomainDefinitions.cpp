#include "Core/Helper/Settings/ISettingsDomainDefinitions.h"

#include <mutex>

namespace ISettingsDomainDefinitionsDetail
{

std::mutex& Mutex()
{
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<const ISettingsDomainDefinitions>& Slot()
{
  static std::shared_ptr<const ISettingsDomainDefinitions> slot;
  return slot;
}

} // namespace ISettingsDomainDefinitionsDetail

ISettingsDomainDefinitions::~ISettingsDomainDefinitions() = default;

void ISettingsDomainDefinitions::Register(std::shared_ptr<const ISettingsDomainDefinitions> definitions)
{
  std::lock_guard<std::mutex> lock(ISettingsDomainDefinitionsDetail::Mutex());
  ISettingsDomainDefinitionsDetail::Slot() = std::move(definitions);
}

std::shared_ptr<const ISettingsDomainDefinitions> ISettingsDomainDefinitions::Registered()
{
  std::lock_guard<std::mutex> lock(ISettingsDomainDefinitionsDetail::Mutex());
  return ISettingsDomainDefinitionsDetail::Slot();
}
