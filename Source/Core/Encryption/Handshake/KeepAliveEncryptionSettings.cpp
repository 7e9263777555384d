#include "Core/Encryption/Handshake/KeepAliveEncryptionSettings.h"

#include "Core/Encryption/Key/ICryptoKey.h"
#include "Core/Helper/ByteArray/SecureWipe.h"

#include <stdexcept>

namespace kxencrypt
{

KeepAliveEncryptionSettings::KeepAliveEncryptionSettings(
    uint32_t remoteId, uint32_t remoteConnectionId, uint32_t receiveStartSerialNumber, uint32_t sendStartSerialNumber,
    std::vector<uint32_t> remoteIds, uint32_t cipherType, boost::shared_ptr<ICryptoKey> connectionKey,
    const kxhelper::ByteArrayTuple& connectionKeyMaterial, uint32_t clientAuthentication)
  : m_RemoteID(remoteId)
  , m_RemoteConnectionID(remoteConnectionId)
  , m_ReceiveStartSerialNumber(receiveStartSerialNumber)
  , m_SendStartSerialNumber(sendStartSerialNumber)
  , m_RemoteIDs(std::move(remoteIds))
  , m_CipherType(cipherType)
  , m_ConnectionKey(std::move(connectionKey))
  , m_ConnectionKeyMaterial(kxhelper::CopyByteArrayTuple(connectionKeyMaterial))
  , m_ClientAuthentication(clientAuthentication)
{
  // The handshake makes settings only once cipher and key are settled.
  if (m_CipherType == 0 || !m_ConnectionKey)
    throw std::logic_error("KeepAliveEncryptionSettings: cipher type and connection key required");
}

KeepAliveEncryptionSettings::~KeepAliveEncryptionSettings()
{
  kxhelper::SecureWipe(m_ConnectionKeyMaterial);
}

EncryptionSettingsType KeepAliveEncryptionSettings::GetType() const
{
  return EncryptionSettingsType::KeepAlive;
}

kxhelper::ByteArrayTuple KeepAliveEncryptionSettings::GetConnectionKeyMaterial() const
{
  return kxhelper::CopyByteArrayTuple(m_ConnectionKeyMaterial);
}

} // namespace kxencrypt
