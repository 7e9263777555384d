#pragma once

#include "Core/Encryption/Certificate/Certificate.h"

#include <boost/shared_ptr.hpp>

namespace kxencrypt
{

class CryptoKeyRSA;

// A new certificate and its key pair; the key is empty when the key used had no private part.
struct CertificateData
{
  Certificate certificate;
  boost::shared_ptr<CryptoKeyRSA> privateKey;
};

} // namespace kxencrypt
