#include "Core/Encryption/Certificate/CertificateValidatorMachine.h"

#include "Core/Encryption/Certificate/CertificateMachine.h"
#include "Core/Encryption/Certificate/CertificateTypes.h"

#include <algorithm>

namespace kxencrypt
{

CertificateValidatorMachine::CertificateValidatorMachine(uint32_t expectedClientId,
                                                         std::vector<uint32_t> allowedProviderIds)
  : m_ExpectedClientId(expectedClientId)
  , m_AllowedProviderIds(std::move(allowedProviderIds))
{
  std::sort(m_AllowedProviderIds.begin(), m_AllowedProviderIds.end());
}

bool CertificateValidatorMachine::CheckSpecific(const Certificate& certificate)
{
  if (certificate.GetCertificateType().first != CERT_MACHINE)
    return false;

  const CertificateMachine machine(certificate);
  const std::vector<uint32_t> providerIds = machine.GetProviderIDs().first;
  for (uint32_t id : providerIds)
  {
    if (!std::binary_search(m_AllowedProviderIds.begin(), m_AllowedProviderIds.end(), id))
      return false;
  }
  return machine.GetPortwellID().first == m_ExpectedClientId && ListsField(CertificateParam::PortwellID) &&
         (ListsField(CertificateParam::ProviderIDs) || providerIds.empty());
}

} // namespace kxencrypt
