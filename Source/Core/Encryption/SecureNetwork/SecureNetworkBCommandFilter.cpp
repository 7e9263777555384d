#include "Core/Encryption/SecureNetwork/SecureNetworkBCommandFilter.h"

#include "Core/Encryption/SecureNetwork/BCommandPayload.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkFilterImplementation.h"

namespace kxencrypt
{

namespace
{
bool CarriesBCommand(const ReceiveCallbackData& data)
{
  return data.payload && IsBCommandPayload(data.payload);
}
} // namespace

SecureNetworkBCommandFilter::SecureNetworkBCommandFilter(const boost::shared_ptr<ISecureNetworkReceiver>& source)
  : m_Implementation(SecureNetworkFilterImplementation::Create(source, &CarriesBCommand))
{
}

boost::signals2::connection SecureNetworkBCommandFilter::RegisterReceiveCallback(const Callback& callback)
{
  return m_Implementation->RegisterReceiveCallback(callback);
}

} // namespace kxencrypt
