#include "Core/Encryption/Handshake/HandshakeData.h"

#include "Core/Encryption/Handshake/KeepAliveEncryptionSettings.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Encryption/Key/ICryptoKey.h"
#include "Core/Helper/ByteArray/SecureWipe.h"

#include <boost/format.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <iterator>

namespace kxencrypt
{

HandshakeData::HandshakeData(const HandshakeInitializationData& initialization)
  : localID(initialization.localID)
  , remoteID(initialization.remoteID)
  , connectionID(initialization.connectionID)
  , clientAuthentication(initialization.clientAuthentication)
{
}

HandshakeData::~HandshakeData()
{
  kxhelper::SecureWipe(connectionKeyMaterial);
}

std::wstring HandshakeData::ToString() const
{
  return (boost::wformat(L"[remote ID: %1%, connection ID: %2%, remote connection ID: %3%]") % remoteID % connectionID %
          remoteConnectionID)
      .str();
}

void HandshakeData::SetRemoteCertificate(const CertificateMachine& certificate)
{
  remoteCertificate = certificate;
  const uint32_t portwellId = certificate.GetPortwellID().first;
  const std::vector<uint32_t> providerIds = certificate.GetProviderIDs().first;
  remoteID = portwellId;
  remoteIDs.clear();
  remoteIDs.insert(portwellId);
  remoteIDs.insert(providerIds.begin(), providerIds.end());
}

void HandshakeData::RestrictRemoteIDs(const std::vector<uint32_t>& ids)
{
  std::vector<uint32_t> sorted(ids);
  std::sort(sorted.begin(), sorted.end());
  std::set<uint32_t> kept;
  std::set_intersection(remoteIDs.begin(), remoteIDs.end(), sorted.begin(), sorted.end(),
                        std::inserter(kept, kept.end()));
  remoteIDs.swap(kept);
}

boost::shared_ptr<const KeepAliveEncryptionSettings> HandshakeData::CreateEncryptionSettings() const
{
  return boost::make_shared<const KeepAliveEncryptionSettings>(
      remoteID, remoteConnectionID, receiveStartSerialNumber, sendStartSerialNumber,
      std::vector<uint32_t>(remoteIDs.begin(), remoteIDs.end()), cipherType, connectionKey, connectionKeyMaterial,
      clientAuthentication);
}

} // namespace kxencrypt
