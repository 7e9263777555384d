#include "Core/Helper/Encryption/BuddyDataException.h"

namespace kxencrypt
{

BuddyDataException::BuddyDataException(const std::string& message, int code) noexcept
  : CEncryptionError(message)
  , m_Code(code)
{
}

} // namespace kxencrypt
