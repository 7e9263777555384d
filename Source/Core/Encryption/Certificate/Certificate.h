#pragma once

// A certificate: an RSA public key bound to a typed identity (a certificate authority, a machine
// or an account), signed by a certificate authority over a chosen list of its own fields. It is
// held as one binary command of type 18 and class 15, one parameter per field (ids in
// CertificateTypes.h); parameter 9 lists the ids that the signature in parameter 10 covers.
//
// Copies share the parameter set; a certificate object is used by one thread at a time. Getters
// of an invalid certificate throw SecureNetworkException; ToString and IsFieldSigned never throw.

#include "Core/Encryption/Certificate/CertificateFlags.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <boost/shared_ptr.hpp>
#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kxhelper
{
class BCommand;
}

namespace kxencrypt
{

class CertificateMutable;
class CryptoKeyRSA;

class Certificate
{
public:
  // An invalid certificate.
  Certificate();
  // Parses a serialised certificate. Bytes that do not parse as one whole command, or that are
  // not a certificate with a usable public key, give an invalid certificate (logged at 300).
  explicit Certificate(const kxhelper::ByteArrayTuple& serialized);
  // Shares the source's parameter set; a copy of an invalid certificate is invalid and empty.
  Certificate(const Certificate& other);
  Certificate& operator=(const Certificate& other);
  // Takes the mutable certificate's parameter set and parses the fields again from it.
  Certificate& operator=(const CertificateMutable& other);
  virtual ~Certificate();

  // A parameter set of command type 18 whose class byte is 15.
  bool IsValid() const;

  // Each result pairs the value with whether it is covered by a valid signature.
  std::pair<boost::uuids::uuid, bool> GetCertificateID() const;
  std::pair<boost::uuids::uuid, bool> GetSignerID() const;
  std::pair<boost::shared_ptr<CryptoKeyRSA>, bool> GetPublicKey() const;
  std::pair<uint32_t, bool> GetCertificateType() const;
  std::pair<CertificateFlags, bool> GetCertificateFlags() const;
  // The ids of parameter 9 in stored order.
  std::pair<std::vector<uint8_t>, bool> GetSingedFields() const;
  // Parameter 10; empty when absent.
  kxhelper::ByteArrayTuple GetSignature() const;
  // What the signature covers: the signable representation over the list in parameter 9.
  kxhelper::ByteArrayTuple GetSignableBytes() const;
  kxhelper::ByteArrayTuple Serialize() const;
  // True when the certificate is signed and the id is in its signed-field list.
  bool IsFieldSigned(uint8_t id) const;

  virtual std::wstring ToString() const;

protected:
  // Checks type and class, then parses the public key, the signed-field set and the signed
  // flag from the parameter set; drops the parameter set when it is no usable certificate.
  void ParseFields();
  void MakeInvalid();
  // The text form without the machine fields.
  std::wstring BaseText() const;
  // "(s)" or "(u)".
  std::wstring SignedMark(uint8_t id) const;
  std::pair<boost::uuids::uuid, bool> GetId(uint8_t id, const char* failure) const;
  void ThrowIfInvalid(const char* failure) const;

  boost::shared_ptr<kxhelper::BCommand> m_Params;
  boost::shared_ptr<CryptoKeyRSA> m_PublicKey;
  std::set<uint8_t> m_SignedFields;
  bool m_Signed = false;
};

} // namespace kxencrypt
