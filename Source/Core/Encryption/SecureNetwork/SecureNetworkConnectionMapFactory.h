#pragma once

#include "Core/Encryption/SecureNetwork/SecureNetworkConnectionFactory.h"

#include <boost/core/noncopyable.hpp>

namespace kxencrypt
{

class ISecureNetworkConnectionMap;
class ISecureNetworkConnectionMapConfig;

class ISecureNetworkConnectionMapFactory
{
public:
  virtual ~ISecureNetworkConnectionMapFactory();
  virtual boost::shared_ptr<ISecureNetworkConnectionMap> CreateConnectionMap() = 0;
};

// Makes a started map (idle timer on the process-wide I/O service) per call.
class SecureNetworkConnectionMapFactory : public ISecureNetworkConnectionMapFactory, private boost::noncopyable
{
public:
  SecureNetworkConnectionMapFactory(boost::shared_ptr<ISecureNetworkPlattform> platform,
                                    boost::shared_ptr<ISecureNetworkTransport> transport,
                                    boost::shared_ptr<securenetwork::ICertificateManager> certificateManager,
                                    boost::shared_ptr<ISecureNetworkConnectionMapConfig> config,
                                    SecureNetworkConnectionFactory::HandshakeFactoryMaker handshakeFactoryMaker);

  boost::shared_ptr<ISecureNetworkConnectionMap> CreateConnectionMap() override;

private:
  const boost::shared_ptr<ISecureNetworkPlattform> m_Platform;
  const boost::shared_ptr<ISecureNetworkTransport> m_Transport;
  const boost::shared_ptr<securenetwork::ICertificateManager> m_CertificateManager;
  const boost::shared_ptr<ISecureNetworkConnectionMapConfig> m_Config;
  const SecureNetworkConnectionFactory::HandshakeFactoryMaker m_HandshakeFactoryMaker;
};

} // namespace kxencrypt
