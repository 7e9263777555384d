#pragma once

// Where the two master keys come from: the 1024-bit public moduli (decimal text, public exponent
// 65537) of the production key (id 0) and of the test key (id 1). They are settings rather than
// built-in numbers, so each deployment (and each test) brings its own; which one account set-up
// uses follows the local setting "UseTestMasterKeys", never a peer.

#include <memory>
#include <string>

namespace kxencrypt
{

class IMasterKeySettings
{
public:
  virtual ~IMasterKeySettings();

  // The modulus of the well-known key in decimal; empty when none is configured.
  virtual std::string GetMasterKeyModulus(int wellKnownId) const = 0;

  static void Register(std::shared_ptr<const IMasterKeySettings> settings);
  static std::shared_ptr<const IMasterKeySettings> Registered();
};

} // namespace kxencrypt
