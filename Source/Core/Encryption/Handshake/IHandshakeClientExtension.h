#pragma once

#include "Core/Encryption/Handshake/ClientHandshake.h"
#include "Core/Encryption/Handshake/ClientHandshakeFinish.h"
#include "Core/Encryption/Handshake/ClientHello.h"
#include "Core/Encryption/Handshake/ServerHandshake.h"
#include "Core/Encryption/Handshake/ServerHandshakeFinish.h"
#include "Core/Encryption/Handshake/ServerHello.h"
#include "Core/Encryption/Handshake/ServerHelloInner.h"

#include <boost/system/error_code.hpp>

#include <cstdint>
#include <functional>

namespace kxencrypt
{

class HandshakeData;

// What differs between the point-to-point and the multicast client: the connection mode and
// additions to the messages. Each of the last three operations calls back exactly once.
class IHandshakeClientExtension
{
public:
  using ConnectCallback = std::function<void(const boost::system::error_code&, const Commands::ClientHello::Builder&)>;
  using ServerHelloCallback =
      std::function<void(const boost::system::error_code&, const Commands::ClientHandshake::Builder&,
                         const Commands::ClientHandshakeFinish::Builder&)>;
  using ServerHandshakeCallback = std::function<void(const boost::system::error_code&)>;

  virtual ~IHandshakeClientExtension();
  virtual uint8_t GetConnectionMode(const HandshakeData& data) const = 0;
  virtual void Connect(const HandshakeData& data, const Commands::ClientHello::Builder& builder,
                       const ConnectCallback& callback) = 0;
  virtual void ReceivedServerHello(const HandshakeData& data, const Commands::ServerHello& serverHello,
                                   const Commands::ServerHelloInner& inner,
                                   const Commands::ClientHandshake::Builder& handshakeBuilder,
                                   const Commands::ClientHandshakeFinish::Builder& finishBuilder,
                                   const ServerHelloCallback& callback) = 0;
  virtual void ReceivedServerHandshake(const HandshakeData& data, const Commands::ServerHandshake& serverHandshake,
                                       const Commands::ServerHandshakeFinish& finish,
                                       const ServerHandshakeCallback& callback) = 0;
};

} // namespace kxencrypt
