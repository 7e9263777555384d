#pragma once

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <optional>

namespace kxhelper
{
class BCommand;
}

namespace kxencrypt
{

class IRandomSource;

class ICommandSymEncryptor
{
public:
  virtual ~ICommandSymEncryptor();
  virtual std::optional<kxhelper::ByteArrayTuple> Encrypt(const kxhelper::BCommand& command,
                                                          const IRandomSource& random) const = 0;
  virtual std::optional<kxhelper::ByteArrayTuple> Encrypt(const kxhelper::ByteArrayTuple& plaintext,
                                                          const IRandomSource& random) const = 0;
};

} // namespace kxencrypt
