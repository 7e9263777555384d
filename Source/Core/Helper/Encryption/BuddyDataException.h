#pragma once

#include "Core/Helper/Encryption/CEncryptionError.h"

#include <string>

namespace kxencrypt
{

// Thrown by the buddy and meeting data encryption; the code is chosen there (1 and 2 are used).
class BuddyDataException : public kxhelper::CEncryptionError
{
public:
  BuddyDataException(const std::string& message, int code) noexcept;

  int GetCode() const noexcept { return m_Code; }

private:
  int m_Code;
};

} // namespace kxencrypt
