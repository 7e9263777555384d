#include "Core/Encryption/Handshake/UnicastHandshakeServerExtension.h"

#include "Core/Encryption/Handshake/HandshakeData.h"

namespace kxencrypt
{

bool UnicastHandshakeServerExtension::IsConnectionModeSupported(const HandshakeData& data, uint8_t connectionMode) const
{
  return connectionMode == (data.clientAuthentication == 1 ? 3 : 1);
}

void UnicastHandshakeServerExtension::ReceivedClientHello(const HandshakeData&, const Commands::ClientHello&,
                                                          const Commands::ServerHello::Builder& helloBuilder,
                                                          const Commands::ServerHelloInner::Builder& innerBuilder,
                                                          const ClientHelloCallback& callback)
{
  callback(boost::system::error_code(), helloBuilder, innerBuilder);
}

void UnicastHandshakeServerExtension::ReceivedClientHandshake(
    const HandshakeData&, const Commands::ClientHandshake&, const Commands::ClientHandshakeFinish&,
    const Commands::ServerHandshake::Builder& handshakeBuilder,
    const Commands::ServerHandshakeFinish::Builder& finishBuilder, const ClientHandshakeCallback& callback)
{
  callback(boost::system::error_code(), handshakeBuilder, finishBuilder);
}

} // namespace kxencrypt
