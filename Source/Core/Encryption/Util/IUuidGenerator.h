#pragma once

#include <boost/uuid/uuid.hpp>

namespace kxencrypt
{

// Hands out new random UUIDs; an interface so that its users can put a predictable one in.
class IUuidGenerator
{
public:
  virtual ~IUuidGenerator();
  virtual boost::uuids::uuid Generate() = 0;
};

} // namespace kxencrypt
