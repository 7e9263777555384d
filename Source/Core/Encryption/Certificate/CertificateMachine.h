#pragma once

// A machine certificate: a certificate of type 2 (CERT_MACHINE) that carries the machine's
// client ID (parameter 4) and its provider IDs (parameter 5). Any other certificate becomes an
// invalid CertificateMachine.

#include "Core/Encryption/Certificate/Certificate.h"

namespace kxencrypt
{

class CertificateMachine : public Certificate
{
public:
  CertificateMachine();
  explicit CertificateMachine(const kxhelper::ByteArrayTuple& serialized);
  explicit CertificateMachine(const Certificate& certificate);

  // The kxhelper::PortwellID of the machine; 0 unless parameter 4 is exactly 4 bytes.
  std::pair<uint32_t, bool> GetPortwellID() const;
  // Parameter 5 as u32 little-endian values; trailing bytes are ignored.
  std::pair<std::vector<uint32_t>, bool> GetProviderIDs() const;

  std::wstring ToString() const override;

private:
  void DropUnlessMachine();
};

} // namespace kxencrypt
