#pragma once

#include "Core/Encryption/SecureNetwork/ISecureNetworkReceiver.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace kxencrypt
{

class ISecureNetworkConnectionMappable;

class ISecureNetworkConnectionMap : public ISecureNetworkReceiver
{
public:
  virtual boost::shared_ptr<ISecureNetworkConnectionMappable> GetOrCreateConnection(const uint32_t& remoteId,
                                                                                    const Context& context) = 0;
  virtual boost::shared_ptr<ISecureNetworkConnectionMappable> CreateIncomingConnection(const uint32_t& remoteId) = 0;
  virtual boost::shared_ptr<ISecureNetworkConnectionMappable> FindConnection(const uint32_t& remoteId,
                                                                             const uint32_t& connectionId) = 0;
  virtual void ResetAllConnections() = 0;
  virtual void CloseConnections(const uint32_t& remoteId) = 0;
  virtual std::vector<boost::shared_ptr<ISecureNetworkConnectionMappable>> GetConnections() = 0;
  virtual void Stop() = 0;
};

} // namespace kxencrypt
