#pragma once

#include "Core/Encryption/Handshake/HandshakeSide.h"
#include "Core/Encryption/Handshake/IHandshakeHandler.h"
#include "Core/Encryption/Handshake/ServerHandshake.h"
#include "Core/Encryption/Handshake/ServerHandshakeFinish.h"
#include "Core/Encryption/Handshake/ServerHello.h"
#include "Core/Encryption/Handshake/ServerHelloInner.h"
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
class IHandshakeServerExtension;
class ISecureNetworkPlattform;
class ISupportedCiphers;
class ISupportedHashes;

// The accepting side of the point-to-point handshake. Every step runs on its strand; it never
// touches a transport, its runner sends what the result callback carries.
class HandshakeServer : public IHandshakeHandler,
                        public boost::enable_shared_from_this<HandshakeServer>,
                        private HandshakeSide,
                        private boost::noncopyable
{
public:
  static boost::shared_ptr<HandshakeServer>
  Create(const HandshakeInitializationData& initialization,
         kxstd::nn<boost::shared_ptr<kxasyncwrapper::IStrand>> strand,
         boost::shared_ptr<ISecureNetworkPlattform> platform,
         boost::shared_ptr<securenetwork::ICertificateManager> certificateManager,
         boost::shared_ptr<const ISupportedHashes> supportedHashes,
         boost::shared_ptr<const ISupportedCiphers> supportedCiphers,
         boost::shared_ptr<const ICommandCryptoFactory> cryptoFactory,
         boost::shared_ptr<IHandshakeServerExtension> extension);

  HandshakeServer(const HandshakeInitializationData& initialization,
                  kxstd::nn<boost::shared_ptr<kxasyncwrapper::IStrand>> strand,
                  boost::shared_ptr<ISecureNetworkPlattform> platform,
                  boost::shared_ptr<securenetwork::ICertificateManager> certificateManager,
                  boost::shared_ptr<const ISupportedHashes> supportedHashes,
                  boost::shared_ptr<const ISupportedCiphers> supportedCiphers,
                  boost::shared_ptr<const ICommandCryptoFactory> cryptoFactory,
                  boost::shared_ptr<IHandshakeServerExtension> extension);
  ~HandshakeServer() override;

  void HandleBCommand(const kxhelper::BCommand& command, const ResultCallback& callback,
                      const Context& context) override;
  boost::shared_ptr<const IEncryptionSettings> GetEncryptionSettings() const override;

private:
  void Dispatch(const kxhelper::BCommand& command, const ResultCallback& callback, const Context& context);
  void ReceivedClientHelloFirst(const kxhelper::BCommand& command, const ResultCallback& callback,
                                const Context& context);
  void ReceivedClientHelloSecond(const CertificateData& data, const kxhelper::CByteArrayWrapper& proof,
                                 const Certificate& caCertificate, const kxhelper::BCommand& command,
                                 const ResultCallback& callback, const Context& context);
  void ReceivedClientHelloMain(const boost::posix_time::ptime& time, const CertificateData& data,
                               const kxhelper::CByteArrayWrapper& proof, const Certificate& caCertificate,
                               const kxhelper::BCommand& command, const ResultCallback& callback,
                               const Context& context);
  void SendServerHello(const boost::system::error_code& error, const Commands::ServerHello::Builder& helloBuilder,
                       const Commands::ServerHelloInner::Builder& innerBuilder, const ResultCallback& callback,
                       const Context& context);
  void ReceivedClientHandshake(const kxhelper::BCommand& command, const ResultCallback& callback,
                               const Context& context);
  void SendServerHandshake(const boost::system::error_code& error,
                           const Commands::ServerHandshake::Builder& handshakeBuilder,
                           const Commands::ServerHandshakeFinish::Builder& finishBuilder,
                           const ResultCallback& callback, const Context& context);

  boost::shared_ptr<IHandshakeServerExtension> m_Extension;
};

} // namespace kxencrypt
