#pragma once

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <optional>
#include <utility>

namespace kxhelper
{
class BCommand;
}

namespace kxencrypt
{

class IRandomSource;

// Encrypts a command for the holder of an RSA key pair: a fresh symmetric key, RSA-encrypted
// (the key part), and the serialized command under that key (the data part).
class ICommandAsymEncryptor
{
public:
  using Envelope = std::pair<kxhelper::ByteArrayTuple, kxhelper::ByteArrayTuple>; // key part, data part

  class IFactory
  {
  public:
    virtual ~IFactory();
    virtual boost::shared_ptr<ICommandAsymEncryptor> Create(uint32_t cipherType) const = 0;
  };

  virtual ~ICommandAsymEncryptor();
  virtual std::optional<Envelope> Encrypt(const kxhelper::BCommand& command, const IRandomSource& random) const = 0;
};

} // namespace kxencrypt
