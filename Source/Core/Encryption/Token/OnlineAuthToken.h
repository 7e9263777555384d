#pragma once

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/CByteArrayWrapper.h"

#include <string>

namespace kxencrypt
{

class OnlineAuthTokenParameters;

// The proof of a signed-in account that requests to the online service carry: a command (type
// 11, class 26) of the session's values and a 16-byte random nonce, serialised, with its
// HMAC-SHA-512 tag under the session's MAC key. A value: copies are independent.
class OnlineAuthToken
{
public:
  // Empty data and tag; a command of type 11 and class 26 without other parameters.
  OnlineAuthToken();
  // Throws CryptoException when the MAC key is refused.
  explicit OnlineAuthToken(const OnlineAuthTokenParameters& parameters);

  const kxhelper::CByteArrayWrapper& GetData() const { return data; }
  const kxhelper::CByteArrayWrapper& GetMac() const { return mac; }
  // Parameter 5.
  std::string GetName() const;
  // A structural check (the tag is not recomputed): data and tag present, a name, parameters 1,
  // 2 and 3 as 4-byte integers, type 11 and class 26.
  bool IsValid() const;

private:
  kxhelper::CByteArrayWrapper data;
  kxhelper::CByteArrayWrapper mac;
  kxhelper::BCommand command;
};

} // namespace kxencrypt
