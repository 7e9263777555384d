#pragma once

// Decides whether a certificate has the right kind, a usable key and the required fields (its ID,
// key and type and the list itself) in its signed-field list. It does not look at the signature (that is CertificateVerifier's job), so a
// valid but unsigned certificate can pass. One validator serves one check at a time.

#include <cstdint>
#include <vector>

namespace kxencrypt
{

class Certificate;

class CertificateValidator
{
public:
  virtual ~CertificateValidator();

  // Never throws, never logs.
  bool Validate(const Certificate& certificate);

protected:
  // Called by Validate on a valid certificate once the common tests have passed.
  virtual bool CheckSpecific(const Certificate& certificate) = 0;

  // Whether the signed-field list of the certificate being validated holds the id.
  bool ListsField(uint8_t id) const;

  // The signed-field list of the certificate last given to Validate, sorted.
  std::vector<uint8_t> m_SignedFields;
};

} // namespace kxencrypt
