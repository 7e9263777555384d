#include "Core/Encryption/Util/SafeNumberException.h"

namespace kxencrypt
{

SafeNumberException::SafeNumberException()
  : std::logic_error("use of overflowed value")
{
}

} // namespace kxencrypt
