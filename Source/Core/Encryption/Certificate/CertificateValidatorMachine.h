#pragma once

#include "Core/Encryption/Certificate/CertificateValidator.h"

#include <cstdint>
#include <vector>

namespace kxencrypt
{

// Accepts machine certificates (type 2) of the expected client whose provider IDs are all
// allowed. The client ID and, when there are provider IDs, the provider IDs must be listed as
// signed.
class CertificateValidatorMachine : public CertificateValidator
{
public:
  CertificateValidatorMachine(uint32_t expectedClientId, std::vector<uint32_t> allowedProviderIds);

protected:
  bool CheckSpecific(const Certificate& certificate) override;

private:
  uint32_t m_ExpectedClientId;
  std::vector<uint32_t> m_AllowedProviderIds; // sorted
};

} // namespace kxencrypt
