#pragma once

// What the configuration controller needs of the secure network. The network service's secure
// network implements it: the provider send comes from its glue layer, the command-class
// subscription from its transports. Tests use a fake that answers provider requests.

#include "Core/Helper/Observable/SignalConnectionFwd.h"

#include <cstdint>
#include <functional>

namespace boost
{
namespace system
{
class error_code;
}
} // namespace boost
namespace kxhelper
{
class BCommand;
}

namespace kxconfiguration
{

struct SecureNetworkData;

class IConfigurationSecureNetwork
{
public:
  // Called once with the provider's reply, or with a non-zero error code and an empty command.
  using ProviderReplyCallback = std::function<void(const boost::system::error_code&, const kxhelper::BCommand&)>;
  using CommandClassReceiver = std::function<void(const SecureNetworkData&)>;

  virtual ~IConfigurationSecureNetwork();

  // Sends the command to the server-side provider with the id.
  virtual void SendToProvider(uint32_t providerId, const kxhelper::BCommand& command,
                              const ProviderReplyCallback& reply) = 0;
  // The receiver hears every command of the class that arrives until the connection is
  // disconnected.
  virtual boost::signals2::connection SubscribeCommandClass(uint8_t commandClass,
                                                            const CommandClassReceiver& receiver) = 0;
};

} // namespace kxconfiguration
