#pragma once

#include "Core/Helper/Encryption/CEncryptionError.h"

#include <string>

namespace kxencrypt
{

// Thrown by certificate validation; the code is chosen by the certificate code.
class CertificateException : public kxhelper::CEncryptionError
{
public:
  CertificateException(const std::string& message, int code) noexcept;

  int GetCode() const noexcept { return m_Code; }

private:
  int m_Code;
};

} // namespace kxencrypt
