#pragma once

#include "Core/Encryption/Certificate/CertificateValidator.h"

namespace kxencrypt
{

// Accepts certificate authorities (type 1, CERT_CA).
class CertificateValidatorCA : public CertificateValidator
{
protected:
  bool CheckSpecific(const Certificate& certificate) override;
};

} // namespace kxencrypt
