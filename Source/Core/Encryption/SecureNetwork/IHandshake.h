#pragma once

#include "Core/Encryption/Handshake/Context.h"
#include "Core/Helper/Observable/SignalConnectionFwd.h"

#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>

#include <functional>

namespace kxencrypt
{

class IEncryptionSettings;

// The runner of one handshake side over a transport. Start returns at once; the result never
// arrives from within the call.
class IHandshake
{
public:
  using ResultCallback =
      std::function<void(const boost::shared_ptr<const IEncryptionSettings>&, const boost::system::error_code&)>;

  virtual ~IHandshake();
  virtual boost::signals2::connection RegisterResultCallback(const ResultCallback& callback) = 0;
  virtual void Start(const Context& context) = 0;
  virtual void Stop() = 0;
};

} // namespace kxencrypt
