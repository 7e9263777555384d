#include "Core/Encryption/SecureNetwork/SecureNetworkClientAuthenticationFilter.h"

#include "Core/Encryption/SecureNetwork/SecureNetworkContextKeys.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkFilterImplementation.h"

namespace kxencrypt
{

std::function<bool(const ReceiveCallbackData&)>
SecureNetworkClientAuthenticationFilter::CreateFilterFunction(SecureNetworkClientAuthentication value)
{
  return [value](const ReceiveCallbackData& data) {
    return data.context.Find(ClientAuthenticationKey) && data.context.Get(ClientAuthenticationKey) == value;
  };
}

SecureNetworkClientAuthenticationFilter::SecureNetworkClientAuthenticationFilter(
    const boost::shared_ptr<ISecureNetworkReceiver>& source, SecureNetworkClientAuthentication clientAuthentication)
  : m_Implementation(SecureNetworkFilterImplementation::Create(source, CreateFilterFunction(clientAuthentication)))
{
}

boost::signals2::connection SecureNetworkClientAuthenticationFilter::RegisterReceiveCallback(const Callback& callback)
{
  return m_Implementation->RegisterReceiveCallback(callback);
}

} // namespace kxencrypt
