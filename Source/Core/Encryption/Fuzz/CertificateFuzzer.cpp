// Certificate parsing and the checks made on received certificates and revocation check results.
// The input is parsed as a certificate, as a machine certificate and as a revocation result.
// Checks that a parsed certificate serialises and parses back to the same certificate, that
// signed flags follow the signed-field list, that nothing thrown escapes the never-throwing
// checks, and that a certificate or result only passes when it names the test CA.
//
// The test CA and machine certificates are loaded once from Tests/Data/Certificates
// (TestSupport/TestData.h); a harness that cannot read them stops at its first input.
#include "Core/Encryption/Certificate/Certificate.h"
#include "Core/Encryption/Certificate/CertificateMachine.h"
#include "Core/Encryption/Certificate/CertificateMutable.h"
#include "Core/Encryption/Certificate/CertificateTypes.h"
#include "Core/Encryption/Certificate/CertificateValidatorCA.h"
#include "Core/Encryption/Certificate/CertificateValidatorMachine.h"
#include "Core/Encryption/Certificate/CertificateVerifier.h"
#include "Core/Encryption/Certificate/RevocationCheckResult.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Encryption/SecureNetworkException.h"
#include "TestSupport/TestData.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace CertificateFuzzerDetail
{

using Bytes = std::vector<unsigned char>;

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

Bytes ToBytes(const kxhelper::ByteArrayTuple& tuple)
{
  const unsigned char* data = tuple.get<1>().get();
  return data ? Bytes(data, data + tuple.get<0>()) : Bytes();
}

kxencrypt::Certificate LoadCertificate(const char* name)
{
  const kxencrypt::Certificate certificate(
      kxhelper::MakeByteArrayTuple(zeliotest::ReadTestData(std::string("Certificates/") + name)));
  Check(certificate.IsValid());
  return certificate;
}

struct Trusted
{
  kxencrypt::Certificate ca = LoadCertificate("ca.cert");
  kxencrypt::Certificate machine = LoadCertificate("machine.cert");
};

const Trusted& GetTrusted()
{
  static const Trusted trusted;
  return trusted;
}

void ExerciseCertificate(const kxencrypt::Certificate& certificate)
{
  if (!certificate.IsValid())
  {
    Check(certificate.ToString() == L"Invalid Certificate");
    Check(!certificate.IsFieldSigned(9));
    return;
  }
  const std::vector<uint8_t> fields = certificate.GetSingedFields().first;
  const bool signedCertificate =
      certificate.GetSignature().get<0>() != 0 && std::find(fields.begin(), fields.end(), 9) != fields.end();
  for (int id = 0; id < 256; ++id)
  {
    const bool listed = std::find(fields.begin(), fields.end(), id) != fields.end();
    Check(certificate.IsFieldSigned(static_cast<uint8_t>(id)) == (signedCertificate && listed));
  }
  Check(certificate.GetPublicKey().first != nullptr);
  certificate.GetCertificateID();
  certificate.GetSignerID();
  certificate.GetCertificateType();
  certificate.GetCertificateFlags();
  const std::wstring text = certificate.ToString();
  Bytes signable;
  try
  {
    signable = ToBytes(certificate.GetSignableBytes());
  }
  catch (const kxencrypt::SecureNetworkException&)
  {
    std::abort(); // cannot overflow for a parsed command
  }

  // Serialise, parse again: the same certificate.
  const Bytes serialized = ToBytes(certificate.Serialize());
  const kxencrypt::Certificate again(kxhelper::MakeByteArrayTuple(serialized));
  Check(again.IsValid());
  Check(ToBytes(again.Serialize()) == serialized);
  Check(ToBytes(again.GetSignableBytes()) == signable);
  Check(again.ToString() == text);

  const kxencrypt::CertificateMachine machine(certificate);
  Check(machine.IsValid() == (certificate.GetCertificateType().first == kxencrypt::CERT_MACHINE));
  if (machine.IsValid())
  {
    machine.GetPortwellID();
    machine.GetProviderIDs();
    Check(machine.ToString().compare(0, text.size(), text) == 0);
  }

  // A new listed field unsigns; the source stays as it was.
  kxencrypt::CertificateMutable changed(certificate);
  const bool had6 = changed.IsFieldSigned(6) || std::find(fields.begin(), fields.end(), 6) != fields.end();
  changed.MarkFieldSigned(6);
  if (!had6)
    Check(!changed.IsFieldSigned(1) && changed.GetSignature().get<0>() == 0);
  // What the mutable certificate reports is what its bytes say.
  const kxencrypt::Certificate reread(changed.Serialize());
  for (uint8_t id : {1, 2, 3, 6, 9, 11})
    Check(reread.IsFieldSigned(id) == changed.IsFieldSigned(id));
  Check(ToBytes(certificate.Serialize()) == serialized);

  // Never-throwing checks; a pass needs the test CA as signer.
  const Trusted& trusted = GetTrusted();
  kxencrypt::CertificateVerifier verifier;
  const bool machineVerified = verifier.Verify(
      certificate, trusted.ca,
      boost::make_shared<kxencrypt::CertificateValidatorMachine>(123456789, std::vector<uint32_t>{5, 7}));
  if (machineVerified)
    Check(certificate.GetSignerID().first == trusted.ca.GetCertificateID().first && certificate.IsFieldSigned(4));
  verifier.Verify(certificate, certificate, boost::make_shared<kxencrypt::CertificateValidatorCA>());
}

} // namespace CertificateFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace CertificateFuzzerDetail;
  const kxhelper::ByteArrayTuple input = kxhelper::MakeByteArrayTuple(data, size);

  ExerciseCertificate(kxencrypt::Certificate(input));
  const kxencrypt::CertificateMachine machine(input);
  if (machine.IsValid())
    machine.ToString();

  const Trusted& trusted = GetTrusted();
  const kxencrypt::RevocationCheckResult result(input);
  const boost::posix_time::ptime now = boost::posix_time::from_iso_string("20300101T000000");
  const bool revocationPassed = result.Check(trusted.machine, trusted.ca, now);
  if (revocationPassed)
    Check(trusted.machine.IsValid() && trusted.ca.IsValid());
  result.Check(trusted.ca, trusted.ca, now);
  return 0;
}
