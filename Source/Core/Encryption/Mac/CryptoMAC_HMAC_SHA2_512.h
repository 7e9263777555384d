#pragma once

#include "Core/Encryption/Mac/CryptoMAC.h"

#include <boost/shared_ptr.hpp>

namespace kxencrypt
{

class ICryptoKey;

// HMAC-SHA-512 keyed by a MAC key (type 7); 64-byte tags.
class CryptoMAC_HMAC_SHA2_512 : public CryptoMAC
{
public:
  // Throws CryptoException, code 3, for a key of another type.
  explicit CryptoMAC_HMAC_SHA2_512(const boost::shared_ptr<ICryptoKey>& key);
};

} // namespace kxencrypt
