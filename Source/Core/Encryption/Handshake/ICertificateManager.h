#pragma once

#include "Core/Encryption/Certificate/Certificate.h"
#include "Core/Encryption/Certificate/CertificateData.h"
#include "Core/Helper/ByteArray/CByteArrayWrapper.h"

#include <boost/system/error_code.hpp>

#include <functional>

namespace kxencrypt
{

class Context;

namespace securenetwork
{

// The source of the machine's certificate data, its revocation proof and the CA certificate.
class ICertificateManager
{
public:
  using Callback = std::function<void(const CertificateData&, const kxhelper::CByteArrayWrapper&, const Certificate&,
                                      const boost::system::error_code&)>;

  virtual ~ICertificateManager();
  virtual void Shutdown() = 0;
  // Exactly one call of the callback, at once or later, on any thread. On failure: empty data,
  // empty proof, empty CA certificate and the error.
  virtual void CallbackWithCertificateData(const Callback& callback, Context&& context) = 0;
};

} // namespace securenetwork
} // namespace kxencrypt
