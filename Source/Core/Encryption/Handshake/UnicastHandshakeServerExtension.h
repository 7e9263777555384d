#pragma once

#include "Core/Encryption/Handshake/IHandshakeServerExtension.h"

namespace kxencrypt
{

// Point to point: accepts mode 3 for client authentication 1 and mode 1 otherwise.
class UnicastHandshakeServerExtension : public IHandshakeServerExtension
{
public:
  bool IsConnectionModeSupported(const HandshakeData& data, uint8_t connectionMode) const override;
  void ReceivedClientHello(const HandshakeData& data, const Commands::ClientHello& clientHello,
                           const Commands::ServerHello::Builder& helloBuilder,
                           const Commands::ServerHelloInner::Builder& innerBuilder,
                           const ClientHelloCallback& callback) override;
  void ReceivedClientHandshake(const HandshakeData& data, const Commands::ClientHandshake& clientHandshake,
                               const Commands::ClientHandshakeFinish& finish,
                               const Commands::ServerHandshake::Builder& handshakeBuilder,
                               const Commands::ServerHandshakeFinish::Builder& finishBuilder,
                               const ClientHandshakeCallback& callback) override;
};

} // namespace kxencrypt
