#include "Core/Encryption/Backoff/IBackoff.h"

namespace kxencrypt
{
namespace Backoff
{

IBackoff::~IBackoff() = default;

} // namespace Backoff
} // namespace kxencrypt
