#pragma once

#include "Core/Encryption/Handshake/SecureNetworkClientAuthentication.h"
#include "Core/Encryption/SecureNetwork/ISecureNetworkReceiver.h"

#include <boost/core/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <functional>

namespace kxencrypt
{

class SecureNetworkFilterImplementation;

// Passes records whose context holds this client authentication; never one without the key.
class SecureNetworkClientAuthenticationFilter : public ISecureNetworkReceiver, private boost::noncopyable
{
public:
  SecureNetworkClientAuthenticationFilter(const boost::shared_ptr<ISecureNetworkReceiver>& source,
                                          SecureNetworkClientAuthentication clientAuthentication);
  boost::signals2::connection RegisterReceiveCallback(const Callback& callback) override;

  static std::function<bool(const ReceiveCallbackData&)> CreateFilterFunction(SecureNetworkClientAuthentication value);

private:
  boost::shared_ptr<SecureNetworkFilterImplementation> m_Implementation;
};

} // namespace kxencrypt
