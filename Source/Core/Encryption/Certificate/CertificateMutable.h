#pragma once

// A certificate under construction. Every setter first marks its field as signed; adding a new
// id to the signed-field list drops an existing signature, while changing a field that is
// already listed keeps it. A mutable certificate never changes a parameter set that another
// certificate shares: it takes a copy of its own before the first change.

#include "Core/Encryption/Certificate/Certificate.h"

namespace kxencrypt
{

class CertificateMutable : public Certificate
{
public:
  // Command type 18, class 15, signed-field list {9}: valid, unsigned, no key.
  CertificateMutable();
  // A copy of the source made by serialising and parsing it again, so the setters never change
  // the source. Throws SecureNetworkException when the source is invalid.
  explicit CertificateMutable(const Certificate& source);

  void SetCertificateID(const boost::uuids::uuid& id);
  // Parameter 2 = the key's packed public form; the public key is then parsed from it.
  void SetPublicKey(const boost::shared_ptr<CryptoKeyRSA>& key);
  void SetCertificateType(uint32_t type);
  void SetPortwellID(uint32_t clientId);
  // An empty list writes nothing, but the id is still marked.
  void SetProviderIDs(const std::vector<uint32_t>& providerIds);
  void SetSignerID(const boost::uuids::uuid& id);
  // One byte: bits 0 and 1 of the flags.
  void SetCertificateFlags(const CertificateFlags& flags);
  // Parameter 10; makes the certificate signed. Marks nothing.
  void SetSignature(const kxhelper::ByteArrayTuple& signature);
  // Adds the id to the signed-field list; only when it is new, rewrites parameter 9 (ascending)
  // and drops the signature.
  void MarkFieldSigned(uint8_t id);

private:
  // The parameter set, unshared; throws SecureNetworkException when the certificate is invalid.
  kxhelper::BCommand& Params();
};

} // namespace kxencrypt
