#pragma once

#include "Core/Encryption/Certificate/CertificateCreator.h"
#include "Core/Encryption/Certificate/CertificateFlags.h"

#include <cstdint>
#include <vector>

namespace kxencrypt
{

// Makes machine certificates (type 2) for a client ID and its provider IDs.
class CertificateCreatorMachine : public CertificateCreator
{
public:
  CertificateCreatorMachine(uint32_t clientId, std::vector<uint32_t> providerIds);

  // Client ID; provider IDs when there are any; the flags only when one is set (never, since
  // nothing sets them, so the flags byte 0 written by Create stays).
  void FillCertificate(CertificateMutable& certificate) override;
  uint32_t GetCertificateType() const override;
  // A new CertificateValidatorMachine for the client ID and provider IDs.
  boost::shared_ptr<CertificateValidator> GetValidator() const override;

private:
  uint32_t m_ClientId;
  std::vector<uint32_t> m_ProviderIds;
  CertificateFlags m_CertificateFlags;
};

} // namespace kxencrypt
