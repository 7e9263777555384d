#pragma once

#include "Core/Encryption/SecureNetwork/ISecureNetworkEncryptionFactory.h"

namespace kxencrypt
{

// Makes the secure packet encryption of a finished handshake, with the symmetric command
// cryptors of its cipher type.
class SecureNetworkEncryptionFactory : public ISecureNetworkEncryptionFactory
{
public:
  boost::shared_ptr<ISecureNetworkTransport>
  CreateEncryption(const boost::shared_ptr<ISecureNetworkTransport>& inner,
                   const boost::shared_ptr<const KeepAliveEncryptionSettings>& settings) override;
};

} // namespace kxencrypt
