#pragma once

#include "Core/Encryption/SecureNetwork/ISecureNetworkReceiver.h"

#include <boost/shared_ptr.hpp>

namespace kxencrypt
{

class SecureNetworkFilterImplementation;

// Passes records whose payload carries a binary command.
class SecureNetworkBCommandFilter : public ISecureNetworkReceiver
{
public:
  explicit SecureNetworkBCommandFilter(const boost::shared_ptr<ISecureNetworkReceiver>& source);
  boost::signals2::connection RegisterReceiveCallback(const Callback& callback) override;

private:
  boost::shared_ptr<SecureNetworkFilterImplementation> m_Implementation;
};

} // namespace kxencrypt
