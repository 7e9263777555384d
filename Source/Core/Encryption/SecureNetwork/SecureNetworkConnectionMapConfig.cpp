#include "Core/Encryption/SecureNetwork/SecureNetworkConnectionMapConfig.h"

#include "Core/Encryption/SecureNetwork/ISecureNetworkConnectionMapMetrics.h"

#include <boost/make_shared.hpp>

namespace kxencrypt
{

ISecureNetworkConnectionMapConfig::~ISecureNetworkConnectionMapConfig() = default;

SecureNetworkConnectionMapConfig::SecureNetworkConnectionMapConfig(
    uint64_t maxConnecting, uint64_t idleTimeoutMs, const boost::posix_time::time_duration& checkInterval,
    boost::shared_ptr<ISecureNetworkConnectionMapMetrics> metrics)
  : m_MaxConnecting(maxConnecting)
  , m_IdleTimeoutMs(idleTimeoutMs)
  , m_CheckInterval(checkInterval)
  , m_Metrics(metrics ? std::move(metrics) : boost::make_shared<SecureNetworkConnectionMapNullMetrics>())
{
}

uint64_t SecureNetworkConnectionMapConfig::GetMaxConnecting() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_MaxConnecting;
}

BurstPool::Config SecureNetworkConnectionMapConfig::GetBurstPoolConfig() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_BurstPoolConfig;
}

uint64_t SecureNetworkConnectionMapConfig::GetIdleTimeoutMs() const
{
  return m_IdleTimeoutMs;
}

boost::posix_time::time_duration SecureNetworkConnectionMapConfig::GetCheckInterval() const
{
  return m_CheckInterval;
}

boost::shared_ptr<ISecureNetworkConnectionMapMetrics> SecureNetworkConnectionMapConfig::GetMetrics() const
{
  return m_Metrics;
}

SecureNetworkClientAuthenticationRequired SecureNetworkConnectionMapConfig::GetClientAuthenticationRequired() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_ClientAuthenticationRequired;
}

std::vector<IdRange> SecureNetworkConnectionMapConfig::GetBurstExemptRanges() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_BurstExemptRanges;
}

void SecureNetworkConnectionMapConfig::SetMaxConnecting(uint64_t maxConnecting)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_MaxConnecting = maxConnecting;
}

void SecureNetworkConnectionMapConfig::SetBurstPoolConfig(const BurstPool::Config& config)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_BurstPoolConfig = config;
}

void SecureNetworkConnectionMapConfig::SetBurstExemptRanges(std::vector<IdRange> ranges)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_BurstExemptRanges = std::move(ranges);
}

void SecureNetworkConnectionMapConfig::SetClientAuthenticationRequired(
    SecureNetworkClientAuthenticationRequired required)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_ClientAuthenticationRequired = required;
}

} // namespace kxencrypt
