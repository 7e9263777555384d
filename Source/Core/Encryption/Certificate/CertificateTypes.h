#pragma once

// The certificate's vocabulary: its command type and class, the parameter id of every field and
// the certificate types.

#include <cstdint>

namespace kxencrypt
{

enum CertificateType : uint32_t
{
  CERT_INVALID = 0,
  CERT_CA = 1,
  CERT_MACHINE = 2,
  CERT_ACCOUNT = 3,
};

namespace CertificateParam
{
constexpr uint8_t CertificateID = 1;
constexpr uint8_t PublicKey = 2;
constexpr uint8_t CertificateType = 3;
constexpr uint8_t PortwellID = 4;
constexpr uint8_t ProviderIDs = 5;
constexpr uint8_t SignerID = 8;
constexpr uint8_t SignedFields = 9;
constexpr uint8_t Signature = 10;
constexpr uint8_t CertificateFlags = 11;
} // namespace CertificateParam

constexpr uint8_t CertificateCommandType = 18;
constexpr uint8_t CertificateCommandClass = 15;

} // namespace kxencrypt
