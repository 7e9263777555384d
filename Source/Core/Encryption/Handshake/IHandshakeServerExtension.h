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

class IHandshakeServerExtension
{
public:
  using ClientHelloCallback =
      std::function<void(const boost::system::error_code&, const Commands::ServerHello::Builder&,
                         const Commands::ServerHelloInner::Builder&)>;
  using ClientHandshakeCallback =
      std::function<void(const boost::system::error_code&, const Commands::ServerHandshake::Builder&,
                         const Commands::ServerHandshakeFinish::Builder&)>;

  virtual ~IHandshakeServerExtension();
  virtual bool IsConnectionModeSupported(const HandshakeData& data, uint8_t connectionMode) const = 0;
  virtual void ReceivedClientHello(const HandshakeData& data, const Commands::ClientHello& clientHello,
                                   const Commands::ServerHello::Builder& helloBuilder,
                                   const Commands::ServerHelloInner::Builder& innerBuilder,
                                   const ClientHelloCallback& callback) = 0;
  virtual void ReceivedClientHandshake(const HandshakeData& data, const Commands::ClientHandshake& clientHandshake,
                                       const Commands::ClientHandshakeFinish& finish,
                                       const Commands::ServerHandshake::Builder& handshakeBuilder,
                                       const Commands::ServerHandshakeFinish::Builder& finishBuilder,
                                       const ClientHandshakeCallback& callback) = 0;
};

} // namespace kxencrypt
