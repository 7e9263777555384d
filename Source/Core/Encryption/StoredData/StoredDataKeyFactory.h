#pragma once

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace kxencrypt
{

class CryptoKey;

// Turns packed keys and well-known ids into key objects; generated keys draw from a default
// RandomSource.
class StoredDataKeyFactory
{
public:
  // RSA (type 1) and AES (type 2) packed keys only; any other type throws CryptoException
  // "StoredDataKeyFactory::ImportKey: invalid keytype", code 3. Password, MAC and master keys are
  // never imported.
  static boost::shared_ptr<CryptoKey> ImportKey(const kxhelper::ByteArrayTuple& packed);
  // 0 or 1; others throw "StoredDataKeyFactory::CreateWellKnownKey: unknown key", code 9.
  static boost::shared_ptr<CryptoKey> CreateWellKnownKey(int32_t wellKnownId);
  static boost::shared_ptr<CryptoKey> CreateAESKey(bool wrapping);
  static boost::shared_ptr<CryptoKey> CreateRSAKey(bool wrapping);
  static boost::shared_ptr<CryptoKey> CreatePasswordKey(const std::wstring& password);
};

} // namespace kxencrypt
