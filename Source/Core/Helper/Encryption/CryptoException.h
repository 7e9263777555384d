#pragma once

#include "Core/Helper/Encryption/CEncryptionError.h"

#include <string>

namespace kxencrypt
{

// Thrown by the crypto primitives, stored-data keys and key records. The error number is one of
// CryptoErrorCategory's (0 means an unknown error, not success).
class CryptoException : public kxhelper::CEncryptionError
{
public:
  CryptoException(const std::string& message, int errorNumber) noexcept;

  int GetErrorNumber() const noexcept { return m_ErrorNumber; }

private:
  int m_ErrorNumber;
};

} // namespace kxencrypt
