#pragma once

// A key that only claims a type: for the checks that refuse keys by their type.

#include "Core/Encryption/Key/ICryptoKey.h"

namespace kxencrypttest
{

class FakeCryptoKey : public kxencrypt::ICryptoKey
{
public:
  explicit FakeCryptoKey(int32_t type)
    : m_Type(type)
  {
  }

  int32_t GetKeyType() const override { return m_Type; }
  bool IsSecret() const override { return true; }
  bool IsWrappingKey() const override { return false; }
  kxhelper::ByteArrayTuple ExportKey() const override { return kxhelper::ByteArrayTuple(); }
  kxhelper::ByteArrayTuple ExportPublicKey() const override { return kxhelper::ByteArrayTuple(); }

private:
  int32_t m_Type;
};

} // namespace kxencrypttest
