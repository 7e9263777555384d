#include "Core/Encryption/SecureNetwork/SecureNetworkConnectionMapFactory.h"

#include "Core/Encryption/SecureNetwork/SecureNetworkConnectionMap.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkConnectionMapConfig.h"
#include "Core/Helper/AsyncWrapper/RecurringTimerFactory.h"
#include "Core/Helper/Clock/TickCount.h"

#include <boost/make_shared.hpp>

#include <exception>

namespace kxencrypt
{

ISecureNetworkConnectionMapFactory::~ISecureNetworkConnectionMapFactory() = default;

SecureNetworkConnectionMapFactory::SecureNetworkConnectionMapFactory(
    boost::shared_ptr<ISecureNetworkPlattform> platform, boost::shared_ptr<ISecureNetworkTransport> transport,
    boost::shared_ptr<securenetwork::ICertificateManager> certificateManager,
    boost::shared_ptr<ISecureNetworkConnectionMapConfig> config,
    SecureNetworkConnectionFactory::HandshakeFactoryMaker handshakeFactoryMaker)
  : m_Platform(std::move(platform))
  , m_Transport(std::move(transport))
  , m_CertificateManager(std::move(certificateManager))
  , m_Config(std::move(config))
  , m_HandshakeFactoryMaker(std::move(handshakeFactoryMaker))
{
  if (!m_Platform || !m_Transport || !m_CertificateManager || !m_Config)
    std::terminate();
}

boost::shared_ptr<ISecureNetworkConnectionMap> SecureNetworkConnectionMapFactory::CreateConnectionMap()
{
  const auto factory = boost::make_shared<SecureNetworkConnectionFactory>(m_Platform, m_Transport, m_CertificateManager,
                                                                          m_HandshakeFactoryMaker);
  const auto map = boost::make_shared<SecureNetworkConnectionMap>(factory, m_Config, &kxhelper::GetTickCountMs);
  map->Start(boost::make_shared<kxasyncwrapper::RecurringTimerFactory>());
  return map;
}

} // namespace kxencrypt
