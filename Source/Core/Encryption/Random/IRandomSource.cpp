#include "Core/Encryption/Random/IRandomSource.h"

namespace kxencrypt
{

IRandomSource::~IRandomSource() = default;

} // namespace kxencrypt
