#pragma once

#include "Core/Encryption/SecureNetwork/ReceiveCallbackData.h"
#include "Core/Helper/Observable/SignalConnectionFwd.h"

#include <functional>

namespace kxencrypt
{

// A source of received payloads; receivers stack (connection, map, multiplexer, filters).
class ISecureNetworkReceiver
{
public:
  using Callback = std::function<void(const ReceiveCallbackData&)>;

  virtual ~ISecureNetworkReceiver();
  virtual boost::signals2::connection RegisterReceiveCallback(const Callback& callback) = 0;
};

} // namespace kxencrypt
