#include "Core/Encryption/Util/UuidGenerator.h"

#include "Core/Helper/Identifiers/Guid.h"

namespace kxencrypt
{

boost::uuids::uuid UuidGenerator::Generate()
{
  return kxhelper::NewGuid();
}

} // namespace kxencrypt
