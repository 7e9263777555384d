#include "Core/Encryption/Util/IUuidGenerator.h"

namespace kxencrypt
{

IUuidGenerator::~IUuidGenerator() = default;

} // namespace kxencrypt
