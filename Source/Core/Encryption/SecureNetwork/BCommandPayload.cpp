#include "Core/Encryption/SecureNetwork/BCommandPayload.h"

#include "Core/Helper/BCommand/BCommand.h"

#include <boost/make_shared.hpp>

namespace kxencrypt
{

BCommandPayload::BCommandPayload(boost::shared_ptr<const kxhelper::BCommand> command)
  : m_Command(command ? std::move(command) : boost::make_shared<const kxhelper::BCommand>())
{
}

BCommandPayload::BCommandPayload(const kxhelper::ByteArrayTuple& serialized)
  : m_Command(boost::make_shared<const kxhelper::BCommand>(kxhelper::BCommand::FromByteArray(serialized)))
{
}

void BCommandPayload::Accept(IPayloadVisitor& visitor) const
{
  visitor.Visit(*this);
}

std::optional<kxhelper::BCommand> GetBCommandFromPayload(const boost::shared_ptr<IPayload>& payload)
{
  if (const auto* command = dynamic_cast<const BCommandPayload*>(payload.get()))
    return command->GetBCommand();
  return std::nullopt;
}

bool IsBCommandPayload(const boost::shared_ptr<IPayload>& payload)
{
  return dynamic_cast<const BCommandPayload*>(payload.get()) != nullptr;
}

} // namespace kxencrypt
