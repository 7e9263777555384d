#pragma once

#include "Core/Encryption/SecureNetwork/IPayload.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace kxencrypt
{

// The payload type and bytes of a payload: 1 byte array, 2 command, 0 framed command; an empty
// payload pointer is type 3 with no bytes.
class PayloadToByteArrayVisitor : public IPayloadVisitor
{
public:
  void Visit(const ByteArrayPayload& payload) override;
  void Visit(const BCommandPayload& payload) override;
  void Visit(const CCommandPayload& payload) override;

  uint32_t type = 3;
  kxhelper::ByteArrayTuple bytes;
};

PayloadToByteArrayVisitor PayloadToTypeAndBytes(const boost::shared_ptr<IPayload>& payload);

// Type 1 a byte-array payload over a copy, 2 a command payload parsed from the bytes, 3 an empty
// pointer. Callers check for 1 to 3 first.
boost::shared_ptr<IPayload> PayloadFromTypeAndBytes(uint32_t type, const kxhelper::ByteArrayTuple& bytes);

} // namespace kxencrypt
