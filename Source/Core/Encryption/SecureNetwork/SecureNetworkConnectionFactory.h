#pragma once

#include "Core/Encryption/SecureNetwork/ISecureNetworkConnectionFactory.h"

#include <boost/core/noncopyable.hpp>
#include <boost/date_time/posix_time/posix_time_duration.hpp>

#include <functional>
#include <memory>

namespace kxencrypt
{

class ISecureNetworkPlattform;
class ISecureNetworkTransport;

namespace securenetwork
{
class ICertificateManager;
}

// Makes connections of either side with a connect timeout of 12 seconds.
class SecureNetworkConnectionFactory : public ISecureNetworkConnectionFactory, private boost::noncopyable
{
public:
  // The handshake runner's factory over platform and certificate manager belongs to a later
  // subsystem; the composition root hands in its maker.
  using HandshakeFactoryMaker = std::function<std::unique_ptr<ISecureNetworkHandshakeFactory>(
      const boost::shared_ptr<ISecureNetworkPlattform>&, const boost::shared_ptr<securenetwork::ICertificateManager>&)>;

  static const boost::posix_time::time_duration ConnectionTimeout;

  SecureNetworkConnectionFactory(boost::shared_ptr<ISecureNetworkPlattform> platform,
                                 boost::shared_ptr<ISecureNetworkTransport> transport,
                                 boost::shared_ptr<securenetwork::ICertificateManager> certificateManager,
                                 HandshakeFactoryMaker handshakeFactoryMaker);

  boost::shared_ptr<ISecureNetworkConnectionMappable>
  CreateServerConnection(uint32_t remoteId, uint32_t connectionId,
                         SecureNetworkClientAuthenticationRequired required) override;
  boost::shared_ptr<ISecureNetworkConnectionMappable> CreateClientConnection(uint32_t remoteId, uint32_t connectionId,
                                                                             const Context& context) override;

private:
  const boost::shared_ptr<ISecureNetworkPlattform> m_Platform;
  const boost::shared_ptr<ISecureNetworkTransport> m_Transport;
  const boost::shared_ptr<securenetwork::ICertificateManager> m_CertificateManager;
  const HandshakeFactoryMaker m_HandshakeFactoryMaker;
};

} // namespace kxencrypt
