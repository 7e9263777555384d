#pragma once

#include "Core/Encryption/Handshake/IHandshakeClientExtension.h"

namespace kxencrypt
{

// Point to point: mode 3 for self-signed certificates (client authentication 1), else mode 1;
// the messages stay as they are.
class UnicastHandshakeClientExtension : public IHandshakeClientExtension
{
public:
  uint8_t GetConnectionMode(const HandshakeData& data) const override;
  void Connect(const HandshakeData& data, const Commands::ClientHello::Builder& builder,
               const ConnectCallback& callback) override;
  void ReceivedServerHello(const HandshakeData& data, const Commands::ServerHello& serverHello,
                           const Commands::ServerHelloInner& inner,
                           const Commands::ClientHandshake::Builder& handshakeBuilder,
                           const Commands::ClientHandshakeFinish::Builder& finishBuilder,
                           const ServerHelloCallback& callback) override;
  void ReceivedServerHandshake(const HandshakeData& data, const Commands::ServerHandshake& serverHandshake,
                               const Commands::ServerHandshakeFinish& finish,
                               const ServerHandshakeCallback& callback) override;
};

} // namespace kxencrypt
