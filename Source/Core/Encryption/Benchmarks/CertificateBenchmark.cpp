// Checking a received certificate beside the one RSA operation it cannot do without: parsing a
// machine certificate and verifying it against its CA (validator, signer, RSA-PSS signature)
// should cost little more than the bare Crypto++ RSA-PSS verification of its signature. A third
// benchmark parses a certificate whose key was packed with its private part, which a peer may
// send: such a key is refused by every validator, so it must not cost more than any other.

#include "Core/Encryption/Certificate/Certificate.h"
#include "Core/Encryption/Certificate/CertificateTypes.h"
#include "Core/Encryption/Certificate/CertificateValidatorMachine.h"
#include "Core/Encryption/Certificate/CertificateVerifier.h"
#include "Core/Encryption/Key/CryptoKeyRSA.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "TestSupport/TestData.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <cryptopp/pssr.h>
#include <cryptopp/rsa.h>
#include <cryptopp/sha.h>

#include <cstdint>
#include <string>
#include <vector>

namespace CertificateBenchmark
{

// The machine certificate of the test data: client 123456789, providers 5 and 7, signed by ca.
constexpr uint32_t MachineClientId = 123456789;

kxhelper::ByteArrayTuple Certificates(const std::string& name)
{
  return kxhelper::MakeByteArrayTuple(zeliotest::ReadTestData("Certificates/" + name));
}

const kxencrypt::Certificate& Ca()
{
  static const kxencrypt::Certificate ca(Certificates("ca.cert"));
  return ca;
}

bool ParseAndVerify(const kxhelper::ByteArrayTuple& received)
{
  const kxencrypt::Certificate certificate(received);
  kxencrypt::CertificateVerifier verifier;
  return verifier.Verify(
      certificate, Ca(),
      boost::make_shared<kxencrypt::CertificateValidatorMachine>(MachineClientId, std::vector<uint32_t>{5, 7}));
}

void OursCertificateParseAndVerify(benchmark::State& state)
{
  const kxhelper::ByteArrayTuple received = Certificates("machine.cert");
  if (!ParseAndVerify(received))
    state.SkipWithError("the test certificate does not verify");
  for (auto _ : state)
    benchmark::DoNotOptimize(ParseAndVerify(received));
}

using Pss = CryptoPP::RSASS<CryptoPP::PSS, CryptoPP::SHA512>;

void DirectCertificatePssVerify(benchmark::State& state)
{
  const kxencrypt::Certificate machine(Certificates("machine.cert"));
  const kxhelper::ByteArrayTuple signable = machine.GetSignableBytes();
  const kxhelper::ByteArrayTuple signature = machine.GetSignature();
  const CryptoPP::RSAFunction& caKey = *Ca().GetPublicKey().first->GetPublicKey();
  for (auto _ : state)
  {
    const Pss::Verifier verifier(caKey);
    benchmark::DoNotOptimize(verifier.VerifyMessage(signable.get<1>().get(), signable.get<0>(),
                                                    signature.get<1>().get(), signature.get<0>()));
  }
}

void OursCertificateWithPrivateKeyPartParse(benchmark::State& state)
{
  kxhelper::BCommand params;
  params.DeserializeFromByteArray(Certificates("machine.cert"));
  params.AddParamByteArray(kxencrypt::CertificateParam::PublicKey, Certificates("machine.key"));
  const kxhelper::ByteArrayTuple received = params.Serialize();
  for (auto _ : state)
    benchmark::DoNotOptimize(kxencrypt::Certificate(received).IsValid());
}

BENCHMARK(OursCertificateParseAndVerify);
BENCHMARK(DirectCertificatePssVerify);
BENCHMARK(OursCertificateWithPrivateKeyPartParse)->Unit(benchmark::kMicrosecond);

} // namespace CertificateBenchmark
