#pragma once

#include "Core/Encryption/Pool/BurstPool.h"
#include "Core/Encryption/Pool/IdRange.h"
#include "Core/Encryption/SecureNetwork/ISecureNetworkHandshakeFactory.h"

#include <boost/date_time/posix_time/posix_time_duration.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <mutex>
#include <vector>

namespace kxencrypt
{

class ISecureNetworkConnectionMapMetrics;

class ISecureNetworkConnectionMapConfig
{
public:
  virtual ~ISecureNetworkConnectionMapConfig();
  virtual uint64_t GetMaxConnecting() const = 0;
  virtual BurstPool::Config GetBurstPoolConfig() const = 0;
  virtual uint64_t GetIdleTimeoutMs() const = 0;
  virtual boost::posix_time::time_duration GetCheckInterval() const = 0;
  virtual boost::shared_ptr<ISecureNetworkConnectionMapMetrics> GetMetrics() const = 0;
  virtual SecureNetworkClientAuthenticationRequired GetClientAuthenticationRequired() const = 0;
  virtual std::vector<IdRange> GetBurstExemptRanges() const = 0;
};

// The admission limits are settable at run time (the defaults are the network layer's).
class SecureNetworkConnectionMapConfig : public ISecureNetworkConnectionMapConfig
{
public:
  SecureNetworkConnectionMapConfig(uint64_t maxConnecting, uint64_t idleTimeoutMs,
                                   const boost::posix_time::time_duration& checkInterval,
                                   boost::shared_ptr<ISecureNetworkConnectionMapMetrics> metrics);

  uint64_t GetMaxConnecting() const override;
  BurstPool::Config GetBurstPoolConfig() const override;
  uint64_t GetIdleTimeoutMs() const override;
  boost::posix_time::time_duration GetCheckInterval() const override;
  boost::shared_ptr<ISecureNetworkConnectionMapMetrics> GetMetrics() const override;
  SecureNetworkClientAuthenticationRequired GetClientAuthenticationRequired() const override;
  std::vector<IdRange> GetBurstExemptRanges() const override;

  void SetMaxConnecting(uint64_t maxConnecting);
  void SetBurstPoolConfig(const BurstPool::Config& config);
  void SetBurstExemptRanges(std::vector<IdRange> ranges);
  void SetClientAuthenticationRequired(SecureNetworkClientAuthenticationRequired required);

private:
  mutable std::mutex m_Mutex;
  uint64_t m_MaxConnecting;
  BurstPool::Config m_BurstPoolConfig;
  const uint64_t m_IdleTimeoutMs;
  const boost::posix_time::time_duration m_CheckInterval;
  const boost::shared_ptr<ISecureNetworkConnectionMapMetrics> m_Metrics;
  SecureNetworkClientAuthenticationRequired m_ClientAuthenticationRequired = 0;
  std::vector<IdRange> m_BurstExemptRanges;
};

} // namespace kxencrypt
