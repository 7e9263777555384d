#include "Core/Encryption/SecureNetwork/SecureNetworkConnectionFactory.h"

#include "Core/Encryption/Handshake/ICertificateManager.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkConnection.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkEncryptionFactory.h"

#include <exception>

namespace kxencrypt
{

const boost::posix_time::time_duration SecureNetworkConnectionFactory::ConnectionTimeout =
    boost::posix_time::seconds(12);

SecureNetworkConnectionFactory::SecureNetworkConnectionFactory(
    boost::shared_ptr<ISecureNetworkPlattform> platform, boost::shared_ptr<ISecureNetworkTransport> transport,
    boost::shared_ptr<securenetwork::ICertificateManager> certificateManager,
    HandshakeFactoryMaker handshakeFactoryMaker)
  : m_Platform(std::move(platform))
  , m_Transport(std::move(transport))
  , m_CertificateManager(std::move(certificateManager))
  , m_HandshakeFactoryMaker(std::move(handshakeFactoryMaker))
{
  if (!m_Platform || !m_Transport || !m_CertificateManager || !m_HandshakeFactoryMaker)
    std::terminate();
}

boost::shared_ptr<ISecureNetworkConnectionMappable>
SecureNetworkConnectionFactory::CreateServerConnection(uint32_t remoteId, uint32_t connectionId,
                                                       SecureNetworkClientAuthenticationRequired required)
{
  return SecureNetworkConnection::Create(remoteId, connectionId, true, ConnectionTimeout, m_Platform, m_Transport,
                                         m_HandshakeFactoryMaker(m_Platform, m_CertificateManager),
                                         std::make_unique<SecureNetworkEncryptionFactory>(), Context(), required);
}

boost::shared_ptr<ISecureNetworkConnectionMappable>
SecureNetworkConnectionFactory::CreateClientConnection(uint32_t remoteId, uint32_t connectionId, const Context& context)
{
  return SecureNetworkConnection::Create(remoteId, connectionId, false, ConnectionTimeout, m_Platform, m_Transport,
                                         m_HandshakeFactoryMaker(m_Platform, m_CertificateManager),
                                         std::make_unique<SecureNetworkEncryptionFactory>(), context, 0);
}

} // namespace kxencrypt
