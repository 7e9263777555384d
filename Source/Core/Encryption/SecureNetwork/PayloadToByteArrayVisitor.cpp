#include "Core/Encryption/SecureNetwork/PayloadToByteArrayVisitor.h"

#include "Core/Encryption/SecureNetwork/BCommandPayload.h"
#include "Core/Encryption/SecureNetwork/ByteArrayPayload.h"
#include "Core/Helper/BCommand/BCommand.h"

#include <boost/make_shared.hpp>

#include <stdexcept>

namespace kxencrypt
{

void PayloadToByteArrayVisitor::Visit(const ByteArrayPayload& payload)
{
  type = 1;
  bytes = payload.GetBytes();
}

void PayloadToByteArrayVisitor::Visit(const BCommandPayload& payload)
{
  type = 2;
  bytes = payload.GetBCommand().Serialize();
}

void PayloadToByteArrayVisitor::Visit(const CCommandPayload&)
{
  // Framed commands do not travel in secure packets; receivers refuse type 0.
  type = 0;
  bytes = kxhelper::ByteArrayTuple();
}

PayloadToByteArrayVisitor PayloadToTypeAndBytes(const boost::shared_ptr<IPayload>& payload)
{
  PayloadToByteArrayVisitor visitor;
  if (payload)
    payload->Accept(visitor);
  return visitor;
}

boost::shared_ptr<IPayload> PayloadFromTypeAndBytes(uint32_t type, const kxhelper::ByteArrayTuple& bytes)
{
  switch (type)
  {
  case 1:
    return boost::make_shared<ByteArrayPayload>(bytes);
  case 2:
    return boost::make_shared<BCommandPayload>(bytes);
  case 3:
    return boost::shared_ptr<IPayload>();
  default:
    throw std::logic_error("PayloadFromTypeAndBytes: payload type out of range");
  }
}

} // namespace kxencrypt
