#include "Core/Encryption/SecureNetwork/SecureNetworkBCommandClassFilter.h"

#include "Core/Encryption/SecureNetwork/BCommandPayload.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkFilterImplementation.h"
#include "Core/Helper/BCommand/BCommand.h"

namespace kxencrypt
{

bool FilterByBCommandClassFunctor::operator()(const ReceiveCallbackData& data) const
{
  if (!data.payload)
    return false;
  const auto command = GetBCommandFromPayload(data.payload);
  return (command ? command->GetCommandClass() : 0) == commandClass;
}

SecureNetworkBCommandClassFilter::SecureNetworkBCommandClassFilter(
    const boost::shared_ptr<ISecureNetworkReceiver>& source, uint8_t commandClass)
  : m_Implementation(SecureNetworkFilterImplementation::Create(source, FilterByBCommandClassFunctor{commandClass}))
{
}

boost::signals2::connection SecureNetworkBCommandClassFilter::RegisterReceiveCallback(const Callback& callback)
{
  return m_Implementation->RegisterReceiveCallback(callback);
}

} // namespace kxencrypt
