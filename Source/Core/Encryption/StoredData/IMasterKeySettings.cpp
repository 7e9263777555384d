#include "Core/Encryption/StoredData/IMasterKeySettings.h"

#include "Core/Helper/Std/RegisteredInstance.h"

namespace kxencrypt
{

IMasterKeySettings::~IMasterKeySettings() = default;

void IMasterKeySettings::Register(std::shared_ptr<const IMasterKeySettings> settings)
{
  kxstd::RegisteredInstance<IMasterKeySettings>::Register(std::move(settings));
}

std::shared_ptr<const IMasterKeySettings> IMasterKeySettings::Registered()
{
  return kxstd::RegisteredInstance<IMasterKeySettings>::Get();
}

} // namespace kxencrypt
