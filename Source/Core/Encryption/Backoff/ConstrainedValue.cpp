#include "Core/Encryption/Backoff/ConstrainedValue.h"

#include <stdexcept>

namespace kxencrypt
{
namespace ConstrainedValueDetail
{

void ThrowOutOfRange()
{
  throw std::invalid_argument("value out of range");
}

} // namespace ConstrainedValueDetail
} // namespace kxencrypt
