#pragma once

#include "Core/Encryption/SecureNetwork/IPayload.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/shared_ptr.hpp>

#include <optional>

namespace kxhelper
{
class BCommand;
}

namespace kxencrypt
{

// The payload that carries one binary command.
class BCommandPayload : public IPayload
{
public:
  explicit BCommandPayload(boost::shared_ptr<const kxhelper::BCommand> command);
  // Bytes that are not exactly one command give an empty command.
  explicit BCommandPayload(const kxhelper::ByteArrayTuple& serialized);
  void Accept(IPayloadVisitor& visitor) const override;
  const kxhelper::BCommand& GetBCommand() const { return *m_Command; }

private:
  boost::shared_ptr<const kxhelper::BCommand> m_Command;
};

// The command a payload carries when it is a BCommandPayload, otherwise nothing.
std::optional<kxhelper::BCommand> GetBCommandFromPayload(const boost::shared_ptr<IPayload>& payload);
bool IsBCommandPayload(const boost::shared_ptr<IPayload>& payload);

} // namespace kxencrypt
