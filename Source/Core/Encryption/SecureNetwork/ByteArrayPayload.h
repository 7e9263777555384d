#pragma once

#include "Core/Encryption/SecureNetwork/IPayload.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"

namespace kxencrypt
{

class ByteArrayPayload : public IPayload
{
public:
  explicit ByteArrayPayload(const kxhelper::ByteArrayTuple& bytes);
  void Accept(IPayloadVisitor& visitor) const override;
  const kxhelper::ByteArrayTuple& GetBytes() const { return m_Bytes; }

private:
  kxhelper::ByteArrayTuple m_Bytes;
};

} // namespace kxencrypt
