#include "Core/Helper/Encryption/CEncryptionError.h"

namespace kxhelper
{

CEncryptionError::CEncryptionError(const std::string& message) noexcept
  : CException(ErrorCode, message)
{
}

} // namespace kxhelper
