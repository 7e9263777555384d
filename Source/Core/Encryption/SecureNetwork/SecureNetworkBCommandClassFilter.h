#pragma once

#include "Core/Encryption/SecureNetwork/ISecureNetworkReceiver.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace kxencrypt
{

class SecureNetworkFilterImplementation;

// True for a record whose payload's command class (0 for a payload without a command) is the
// functor's; never for an empty payload pointer.
struct FilterByBCommandClassFunctor
{
  bool operator()(const ReceiveCallbackData& data) const;
  uint8_t commandClass;
};

class SecureNetworkBCommandClassFilter : public ISecureNetworkReceiver
{
public:
  SecureNetworkBCommandClassFilter(const boost::shared_ptr<ISecureNetworkReceiver>& source, uint8_t commandClass);
  boost::signals2::connection RegisterReceiveCallback(const Callback& callback) override;

private:
  boost::shared_ptr<SecureNetworkFilterImplementation> m_Implementation;
};

} // namespace kxencrypt
