#pragma once

#include "Core/Encryption/Handshake/ClientHandshake.h"
#include "Core/Encryption/Handshake/ClientHandshakeFinish.h"
#include "Core/Encryption/Handshake/ClientHello.h"
#include "Core/Encryption/Handshake/HandshakeSide.h"
#include "Core/Encryption/Handshake/IHandshakeHandler.h"
#include "Core/Helper/Std/nn.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <optional>

namespace boost
{
namespace posix_time
{
class ptime;
}
} // namespace boost

namespace kxasyncwrapper
{
class IStrand;
}

namespace kxencrypt
{

class ICommandCryptoFactory;
class IHandshakeClientExtension;
class ISecureNetworkPlattform;
class ISupportedCiphers;
class ISupportedHashes;

// The connecting side of the point-to-point handshake. Every step runs on its strand; it never
// touches a transport, its runner sends what the result callback carries.
class HandshakeClient : public IHandshakeConnectHandler,
                        public boost::enable_shared_from_this<HandshakeClient>,
                        private HandshakeSide,
                        private boost::noncopyable
{
public:
  static boost::shared_ptr<HandshakeClient>
  Create(const HandshakeInitializationData& initialization,
         kxstd::nn<boost::shared_ptr<kxasyncwrapper::IStrand>> strand,
         boost::shared_ptr<ISecureNetworkPlattform> platform,
         boost::shared_ptr<securenetwork::ICertificateManager> certificateManager,
         boost::shared_ptr<const ISupportedHashes> supportedHashes,
         boost::shared_ptr<const ISupportedCiphers> supportedCiphers,
         boost::shared_ptr<const ICommandCryptoFactory> cryptoFactory,
         boost::shared_ptr<IHandshakeClientExtension> extension);

  HandshakeClient(const HandshakeInitializationData& initialization,
                  kxstd::nn<boost::shared_ptr<kxasyncwrapper::IStrand>> strand,
                  boost::shared_ptr<ISecureNetworkPlattform> platform,
                  boost::shared_ptr<securenetwork::ICertificateManager> certificateManager,
                  boost::shared_ptr<const ISupportedHashes> supportedHashes,
                  boost::shared_ptr<const ISupportedCiphers> supportedCiphers,
                  boost::shared_ptr<const ICommandCryptoFactory> cryptoFactory,
                  boost::shared_ptr<IHandshakeClientExtension> extension);
  ~HandshakeClient() override;

  void HandleBCommand(const kxhelper::BCommand& command, const ResultCallback& callback,
                      const Context& context) override;
  boost::shared_ptr<const IEncryptionSettings> GetEncryptionSettings() const override;
  void Connect(const ResultCallback& callback, const Context& context) override;

private:
  void ConnectFirst(const ResultCallback& callback, const Context& context);
  void ConnectSecond(const CertificateData& data, const kxhelper::CByteArrayWrapper& proof,
                     const Certificate& caCertificate, const boost::system::error_code& error,
                     const ResultCallback& callback, const Context& context);
  void ConnectThird(const boost::system::error_code& error, const Commands::ClientHello::Builder& builder,
                    const ResultCallback& callback, const Context& context);
  void Dispatch(const kxhelper::BCommand& command, const ResultCallback& callback, const Context& context);
  void ReceivedServerHelloFirst(const kxhelper::BCommand& command, const ResultCallback& callback,
                                const Context& context);
  void ReceivedServerHelloMain(const boost::posix_time::ptime& time, const kxhelper::BCommand& command,
                               const ResultCallback& callback, const Context& context);
  void SendClientHandshake(const boost::system::error_code& error,
                           const Commands::ClientHandshake::Builder& handshakeBuilder,
                           const Commands::ClientHandshakeFinish::Builder& finishBuilder,
                           const ResultCallback& callback, const Context& context);
  void ReceivedServerHandshake(const kxhelper::BCommand& command, const ResultCallback& callback,
                               const Context& context);
  void HandshakeFinish(const boost::system::error_code& error, const ResultCallback& callback, const Context& context);

  std::optional<Commands::ClientHello> m_ClientHelloSent;
  boost::shared_ptr<IHandshakeClientExtension> m_Extension;
};

} // namespace kxencrypt
