#pragma once

#include "Core/Helper/Encryption/CEncryptionError.h"

#include <string>

namespace kxencrypt
{

// Thrown by certificate serialisation and the secure network.
class SecureNetworkException : public kxhelper::CEncryptionError
{
public:
  explicit SecureNetworkException(const std::string& message) noexcept;
};

} // namespace kxencrypt
