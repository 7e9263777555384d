#pragma once

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ByteArray/CByteArrayWrapper.h"

#include <string>

namespace kxencrypt
{

// One digest computation: feed data, then take the digest (repeatably) or compare it. Data fed
// after the first Final is ignored.
class ICryptoHash
{
public:
  virtual ~ICryptoHash();

  // The string's bytes, without a terminator.
  virtual void Update(const std::string& data) = 0;
  virtual void Update(const kxhelper::ByteArrayTuple& data) = 0;
  virtual void Update(const kxhelper::CByteArrayWrapper& data) = 0;
  virtual kxhelper::ByteArrayTuple Final() = 0;
  // A fresh copy of the digest on every call.
  virtual kxhelper::CByteArrayWrapper FinalWrapped() = 0;
  virtual bool Verify(const kxhelper::ByteArrayTuple& expected) = 0;
  virtual bool Verify(const kxhelper::CByteArrayWrapper& expected) = 0;
};

} // namespace kxencrypt
