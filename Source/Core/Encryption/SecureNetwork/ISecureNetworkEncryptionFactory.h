#pragma once

#include <boost/shared_ptr.hpp>

namespace kxencrypt
{

class ISecureNetworkTransport;
class KeepAliveEncryptionSettings;

class ISecureNetworkEncryptionFactory
{
public:
  virtual ~ISecureNetworkEncryptionFactory();
  virtual boost::shared_ptr<ISecureNetworkTransport>
  CreateEncryption(const boost::shared_ptr<ISecureNetworkTransport>& inner,
                   const boost::shared_ptr<const KeepAliveEncryptionSettings>& settings) = 0;
};

} // namespace kxencrypt
