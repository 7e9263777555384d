#include "Core/Encryption/Certificate/IRootCertificateSettings.h"

#include "Core/Helper/Std/RegisteredInstance.h"

namespace kxencrypt
{

IRootCertificateSettings::~IRootCertificateSettings() = default;

void IRootCertificateSettings::Register(std::shared_ptr<const IRootCertificateSettings> settings)
{
  kxstd::RegisteredInstance<IRootCertificateSettings>::Register(std::move(settings));
}

std::shared_ptr<const IRootCertificateSettings> IRootCertificateSettings::Registered()
{
  return kxstd::RegisteredInstance<IRootCertificateSettings>::Get();
}

} // namespace kxencrypt
