#pragma once

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <optional>

namespace kxhelper
{
class BCommand;
}

namespace kxencrypt
{

class IRandomSource;

// Opens the hybrid envelope that a command carries in a key and a data parameter.
class ICommandAsymDecryptor
{
public:
  class IFactory
  {
  public:
    virtual ~IFactory();
    virtual boost::shared_ptr<ICommandAsymDecryptor> Create(uint32_t cipherType) const = 0;
  };

  virtual ~ICommandAsymDecryptor();
  virtual std::optional<kxhelper::BCommand> Decrypt(const kxhelper::BCommand& command, uint8_t keyParam,
                                                    uint8_t dataParam, const IRandomSource& random) const = 0;
};

} // namespace kxencrypt
