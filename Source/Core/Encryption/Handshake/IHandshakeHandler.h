#pragma once

#include "Core/Encryption/Handshake/Context.h"
#include "Core/Helper/ByteArray/CByteArrayWrapper.h"

#include <boost/optional/optional.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>

#include <cstdint>
#include <functional>

namespace kxhelper
{
class BCommand;
}

namespace kxencrypt
{

class IEncryptionSettings;

// One side of a handshake, driven by a runner that hands it the peer's commands and sends the
// message each result carries to the peer ID.
class IHandshakeHandler
{
public:
  enum Result : uint32_t
  {
    Failed = 0,
    Finished = 1,
    InProgress = 2,
  };

  using ResultCallback = std::function<void(Result, Context, uint32_t, boost::optional<kxhelper::CByteArrayWrapper>,
                                            const boost::system::error_code&)>;

  virtual ~IHandshakeHandler();
  virtual void HandleBCommand(const kxhelper::BCommand& command, const ResultCallback& callback,
                              const Context& context) = 0;
  // Never empty: invalid settings until the handshake has finished.
  virtual boost::shared_ptr<const IEncryptionSettings> GetEncryptionSettings() const = 0;
};

// The side that starts the handshake.
class IHandshakeConnectHandler : public IHandshakeHandler
{
public:
  virtual void Connect(const ResultCallback& callback, const Context& context) = 0;
};

} // namespace kxencrypt
