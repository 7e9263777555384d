#pragma once

// Where the two root certificates come from: the serialised self-signed certificate authority of
// the test environment and that of production. They are settings rather than built-in bytes, so
// that each deployment (and each test) brings its own. Which root is used is the caller's
// choice, made from the setting "UseTestMasterKeys"; that setting is local and is never taken
// from a peer.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <memory>

namespace kxencrypt
{

class IRootCertificateSettings
{
public:
  virtual ~IRootCertificateSettings();

  // The serialised root certificate; empty when none is configured.
  virtual kxhelper::ByteArrayTuple GetSerializedRootCertificate(bool test) const = 0;

  // The process's settings; empty until registered. GetRootCertificate keeps the first root it
  // accepts for the life of the process, so register before the first use.
  static void Register(std::shared_ptr<const IRootCertificateSettings> settings);
  static std::shared_ptr<const IRootCertificateSettings> Registered();
};

} // namespace kxencrypt
