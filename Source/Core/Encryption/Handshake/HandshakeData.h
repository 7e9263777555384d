#pragma once

#include "Core/Encryption/Certificate/Certificate.h"
#include "Core/Encryption/Certificate/CertificateMachine.h"
#include "Core/Encryption/Handshake/HandshakeInitializationData.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/core/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace kxencrypt
{

class CryptoKeyRSA;
class ICryptoKey;
class KeepAliveEncryptionSettings;

// The running state of one handshake side; touched only on its handshake's strand.
class HandshakeData : private boost::noncopyable
{
public:
  explicit HandshakeData(const HandshakeInitializationData& initialization);
  ~HandshakeData();

  // "[remote ID: %1%, connection ID: %2%, remote connection ID: %3%]"
  std::wstring ToString() const;

  // Takes the peer's machine certificate: its Portwell ID becomes the remote ID, and the remote
  // IDs become that ID and the certificate's provider IDs.
  void SetRemoteCertificate(const CertificateMachine& certificate);
  // Keeps only the remote IDs that the given list also names: a peer can narrow, never widen.
  void RestrictRemoteIDs(const std::vector<uint32_t>& ids);

  boost::shared_ptr<const KeepAliveEncryptionSettings> CreateEncryptionSettings() const;

  uint32_t handshakeVersion = 0;
  uint32_t localID;
  uint32_t remoteID;
  uint32_t connectionID;
  uint32_t remoteConnectionID = 0;
  std::set<uint32_t> remoteIDs;
  Certificate localCertificate;
  boost::shared_ptr<CryptoKeyRSA> localPrivateKey;
  CertificateMachine remoteCertificate;
  kxhelper::ByteArrayTuple ownRandom;
  kxhelper::ByteArrayTuple peerRandom;
  uint32_t receiveStartSerialNumber = 0;
  uint32_t sendStartSerialNumber = 0;
  uint32_t hashType = 0;
  uint32_t cipherType = 0;
  boost::shared_ptr<ICryptoKey> connectionKey;
  kxhelper::ByteArrayTuple connectionKeyMaterial; // secret: wiped on destruction
  uint32_t clientAuthentication;
};

} // namespace kxencrypt
