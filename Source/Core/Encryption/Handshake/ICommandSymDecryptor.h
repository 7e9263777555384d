#pragma once

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>
#include <optional>

namespace kxhelper
{
class BCommand;
}

namespace kxencrypt
{

class IRandomSource;

class ICommandSymDecryptor
{
public:
  virtual ~ICommandSymDecryptor();
  // The command encrypted in the parameter.
  virtual std::optional<kxhelper::BCommand> Decrypt(const kxhelper::BCommand& command, uint8_t param,
                                                    const IRandomSource& random) const = 0;
  virtual std::optional<kxhelper::ByteArrayTuple> Decrypt(const kxhelper::ByteArrayTuple& ciphertext,
                                                          const IRandomSource& random) const = 0;
};

} // namespace kxencrypt
