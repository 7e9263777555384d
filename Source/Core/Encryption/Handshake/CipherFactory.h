#pragma once

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/shared_ptr.hpp>

namespace kxencrypt
{

class CipherSymetricAuthenticatedBase;
class ICryptoKey;
class IRandomSource;

// Makes ciphers and keys of one cipher type.
class CipherFactory
{
public:
  virtual ~CipherFactory();
  virtual boost::shared_ptr<CipherSymetricAuthenticatedBase>
  CreateCipher(const boost::shared_ptr<ICryptoKey>& key) const = 0;
  // A key from its packed form.
  virtual boost::shared_ptr<ICryptoKey> CreateKey(const kxhelper::ByteArrayTuple& packed) const = 0;
  // A 32-byte key from the first 32 bytes of the data.
  virtual boost::shared_ptr<ICryptoKey> CreateKeyFromRandomData(const kxhelper::ByteArrayTuple& data) const = 0;
  virtual boost::shared_ptr<ICryptoKey> GenerateKey(const IRandomSource& random) const = 0;
};

} // namespace kxencrypt
