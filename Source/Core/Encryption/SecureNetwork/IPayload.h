#pragma once

namespace kxencrypt
{

class ByteArrayPayload;
class BCommandPayload;
class CCommandPayload;

class IPayloadVisitor
{
public:
  virtual ~IPayloadVisitor();
  virtual void Visit(const ByteArrayPayload& payload) = 0;
  virtual void Visit(const BCommandPayload& payload) = 0;
  virtual void Visit(const CCommandPayload& payload) = 0;
};

// What a secure-network transport carries: a command, a byte array or a framed command.
class IPayload
{
public:
  virtual ~IPayload();
  virtual void Accept(IPayloadVisitor& visitor) const = 0;
};

} // namespace kxencrypt
