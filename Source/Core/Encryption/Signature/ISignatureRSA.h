#pragma once

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

namespace kxencrypt
{

class IRandomSource;

class ISignatureRSA
{
public:
  virtual ~ISignatureRSA();

  virtual kxhelper::ByteArrayTuple Sign(const kxhelper::ByteArrayTuple& message, const IRandomSource& random) const = 0;
  // A wrong signature is false, not an error.
  virtual bool Verify(const kxhelper::ByteArrayTuple& message, const kxhelper::ByteArrayTuple& signature) const = 0;
};

} // namespace kxencrypt
