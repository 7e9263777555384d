#include "Core/Encryption/Handshake/UnicastHandshakeClientExtension.h"

#include "Core/Encryption/Handshake/HandshakeData.h"

namespace kxencrypt
{

uint8_t UnicastHandshakeClientExtension::GetConnectionMode(const HandshakeData& data) const
{
  return data.clientAuthentication == 1 ? 3 : 1;
}

void UnicastHandshakeClientExtension::Connect(const HandshakeData&, const Commands::ClientHello::Builder& builder,
                                              const ConnectCallback& callback)
{
  callback(boost::system::error_code(), builder);
}

void UnicastHandshakeClientExtension::ReceivedServerHello(const HandshakeData&, const Commands::ServerHello&,
                                                          const Commands::ServerHelloInner&,
                                                          const Commands::ClientHandshake::Builder& handshakeBuilder,
                                                          const Commands::ClientHandshakeFinish::Builder& finishBuilder,
                                                          const ServerHelloCallback& callback)
{
  callback(boost::system::error_code(), handshakeBuilder, finishBuilder);
}

void UnicastHandshakeClientExtension::ReceivedServerHandshake(const HandshakeData&, const Commands::ServerHandshake&,
                                                              const Commands::ServerHandshakeFinish&,
                                                              const ServerHandshakeCallback& callback)
{
  callback(boost::system::error_code());
}

} // namespace kxencrypt
