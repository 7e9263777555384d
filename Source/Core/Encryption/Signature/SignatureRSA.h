#pragma once

#include "Core/Encryption/Signature/ISignatureRSA.h"

#include <boost/shared_ptr.hpp>

namespace kxencrypt
{

class CryptoKeyRSA;
class ICryptoKey;

// Holds the RSA key (type 1 only; the master key, type 5, is refused) the schemes work with.
class SignatureRSA : public ISignatureRSA
{
protected:
  // Throws CryptoException "SignatureRSA::SignatureRSA: Non RSA Key in RSA Crypto", code 3.
  explicit SignatureRSA(const boost::shared_ptr<ICryptoKey>& key);

  const CryptoKeyRSA& GetKey() const { return *key; }

private:
  boost::shared_ptr<CryptoKeyRSA> key;
};

} // namespace kxencrypt
