#pragma once

#include "Core/Helper/Std/CException.h"

#include <string>

namespace kxhelper
{

// Common base of the encryption failures; catching it catches every one of them.
class CEncryptionError : public kxstd::CException
{
public:
  static constexpr int ErrorCode = 5;

  explicit CEncryptionError(const std::string& message) noexcept;
};

} // namespace kxhelper
