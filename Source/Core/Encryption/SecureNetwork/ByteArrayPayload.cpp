#include "Core/Encryption/SecureNetwork/ByteArrayPayload.h"

namespace kxencrypt
{

ByteArrayPayload::ByteArrayPayload(const kxhelper::ByteArrayTuple& bytes)
  : m_Bytes(kxhelper::CopyByteArrayTuple(bytes))
{
}

void ByteArrayPayload::Accept(IPayloadVisitor& visitor) const
{
  visitor.Visit(*this);
}

} // namespace kxencrypt
