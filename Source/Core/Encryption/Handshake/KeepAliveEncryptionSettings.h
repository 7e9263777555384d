#pragma once

#include "Core/Encryption/Handshake/IEncryptionSettings.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/core/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace kxencrypt
{

class ICryptoKey;

// The outcome of a finished point-to-point handshake.
class KeepAliveEncryptionSettings : public IEncryptionSettings, private boost::noncopyable
{
public:
  KeepAliveEncryptionSettings(uint32_t remoteId, uint32_t remoteConnectionId, uint32_t receiveStartSerialNumber,
                              uint32_t sendStartSerialNumber, std::vector<uint32_t> remoteIds, uint32_t cipherType,
                              boost::shared_ptr<ICryptoKey> connectionKey,
                              const kxhelper::ByteArrayTuple& connectionKeyMaterial, uint32_t clientAuthentication);
  ~KeepAliveEncryptionSettings() override;

  EncryptionSettingsType GetType() const override;

  uint32_t GetRemoteID() const { return m_RemoteID; }
  uint32_t GetRemoteConnectionID() const { return m_RemoteConnectionID; }
  uint32_t GetReceiveStartSerialNumber() const { return m_ReceiveStartSerialNumber; }
  uint32_t GetSendStartSerialNumber() const { return m_SendStartSerialNumber; }
  std::vector<uint32_t> GetRemoteIDs() const { return m_RemoteIDs; }
  uint32_t GetCipherType() const { return m_CipherType; }
  boost::shared_ptr<ICryptoKey> GetConnectionKey() const { return m_ConnectionKey; }
  kxhelper::ByteArrayTuple GetConnectionKeyMaterial() const;
  uint32_t GetClientAuthentication() const { return m_ClientAuthentication; }

private:
  const uint32_t m_RemoteID;
  const uint32_t m_RemoteConnectionID;
  const uint32_t m_ReceiveStartSerialNumber;
  const uint32_t m_SendStartSerialNumber;
  const std::vector<uint32_t> m_RemoteIDs;
  const uint32_t m_CipherType;
  const boost::shared_ptr<ICryptoKey> m_ConnectionKey;
  kxhelper::ByteArrayTuple m_ConnectionKeyMaterial; // secret: wiped on destruction
  const uint32_t m_ClientAuthentication;
};

} // namespace kxencrypt
