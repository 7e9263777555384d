#pragma once

#include "Core/Encryption/Util/IUuidGenerator.h"

namespace kxencrypt
{

// Version-4 UUIDs from the system random device, opened for each call. Throws
// boost::uuids::entropy_error when the device cannot be read.
class UuidGenerator : public IUuidGenerator
{
public:
  boost::uuids::uuid Generate() override;
};

} // namespace kxencrypt
