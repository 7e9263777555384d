// Validators, the verifier and the signing authority. The certificates of the test data were
// signed by openssl, and what the authority signs here is checked by openssl in turn.
#include "CertificateTestSupport.h"

#include "Core/Encryption/Certificate/Certificate.h"
#include "Core/Encryption/Certificate/CertificateCreatorMachine.h"
#include "Core/Encryption/Certificate/CertificateMachine.h"
#include "Core/Encryption/Certificate/CertificateMutable.h"
#include "Core/Encryption/Certificate/CertificateTypes.h"
#include "Core/Encryption/Certificate/CertificateValidatorCA.h"
#include "Core/Encryption/Certificate/CertificateValidatorMachine.h"
#include "Core/Encryption/Certificate/CertificateVerifier.h"
#include "Core/Encryption/Certificate/CertificationAuthority.h"
#include "Core/Helper/Encryption/CertificateException.h"
#include "Core/Helper/Encryption/SecureNetworkException.h"
#include "TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace CertificateValidationTests
{

using namespace CertificateTestSupport;
using kxencrypt::Certificate;
using kxencrypt::CertificateMutable;

boost::shared_ptr<kxencrypt::CertificateValidator> MachineValidator(std::vector<uint32_t> allowed,
                                                                    uint32_t clientId = MachineClientId)
{
  return boost::make_shared<kxencrypt::CertificateValidatorMachine>(clientId, std::move(allowed));
}

boost::shared_ptr<kxencrypt::CertificateValidator> CAValidator()
{
  return boost::make_shared<kxencrypt::CertificateValidatorCA>();
}

Params MachineParams()
{
  return ParamsOf(ReadData("machine.cert"));
}

// The machine parameters with changes, signed again by the test CA (list in 9, signature in 10).
Certificate SignedByCA(Params params)
{
  SignParams(params, 9, 10, LoadKey("ca.key"));
  return Certificate(Tuple(Serialize(params)));
}

TEST(CertificateValidationTest, OpensslSignedChainVerifies)
{
  const Certificate root = LoadCertificate("root-test");
  const Certificate ca = LoadCertificate("ca");
  const Certificate machine = LoadCertificate("machine");
  kxencrypt::CertificateVerifier verifier;
  EXPECT_TRUE(verifier.Verify(root, root, CAValidator()));
  EXPECT_TRUE(verifier.Verify(ca, root, CAValidator()));
  EXPECT_TRUE(verifier.Verify(machine, ca, MachineValidator({3, 5, 7})));
}

TEST(CertificateValidationTest, ValidatorsDecideByKindKeyAndListedFields)
{
  struct Case
  {
    const char* name;
    std::function<void(Params&)> change;
    bool machineValidator; // {3,5,7}, client 123456789
    bool caValidator;
  };
  const Bytes nowrapPublic = [] {
    Bytes packed = ReadData("machine.pub");
    packed[4] &= ~1; // clear the wrapping flag of the packed header
    return packed;
  }();
  const Case cases[] = {
      {"as issued", [](Params&) {}, true, false},
      {"no provider IDs, 5 not listed",
       [](Params& p) {
         p.erase(5);
         p[9] = Bytes{1, 2, 3, 4, 8, 9, 11};
       },
       true, false},
      {"provider IDs, 5 not listed", [](Params& p) { p[9] = Bytes{1, 2, 3, 4, 8, 9, 11}; }, false, false},
      {"4 not listed", [](Params& p) { p[9] = Bytes{1, 2, 3, 5, 8, 9, 11}; }, false, false},
      {"1 not listed", [](Params& p) { p[9] = Bytes{2, 3, 4, 5, 8, 9, 11}; }, false, false},
      {"3 not listed", [](Params& p) { p[9] = Bytes{1, 2, 4, 5, 8, 9, 11}; }, false, false},
      {"2 (the key) not listed", [](Params& p) { p[9] = Bytes{1, 3, 4, 5, 8, 9, 11}; }, false, false},
      {"CA type, 2 not listed",
       [](Params& p) {
         p[3] = U32(1);
         p[9] = Bytes{1, 3, 4, 5, 8, 9, 11};
       },
       false, false},
      {"9 not listed", [](Params& p) { p[9] = Bytes{1, 2, 3, 4, 5, 8, 11}; }, false, false},
      {"list unsorted", [](Params& p) { p[9] = Bytes{11, 9, 8, 5, 4, 3, 2, 1}; }, true, false},
      {"provider not allowed", [](Params& p) { p[5] = U32(4); }, false, false},
      {"other client", [](Params& p) { p[4] = U32(MachineClientId + 1); }, false, false},
      {"nil certificate ID", [](Params& p) { p[1] = Bytes(16, 0); }, false, false},
      {"type 0", [](Params& p) { p[3] = U32(0); }, false, false},
      {"account type", [](Params& p) { p[3] = U32(3); }, false, false},
      {"CA type", [](Params& p) { p[3] = U32(1); }, false, true},
      {"key packed with its secret part", [](Params& p) { p[2] = ReadData("machine.key"); }, false, false},
      // Only the public part of a certificate's key is read, so a private part that is no key costs
      // nothing and leaves the certificate valid; the secret flag still fails every validator.
      {"key packed with a private part that is no key",
       [](Params& p) {
         p[2] = ReadData("machine.key");
         p[2][400] ^= 0x10;
       },
       false, false},
      {"key without wrapping flag", [&](Params& p) { p[2] = nowrapPublic; }, false, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Params params = MachineParams();
    c.change(params);
    const Certificate certificate(Tuple(Serialize(params)));
    ASSERT_TRUE(certificate.IsValid());
    EXPECT_EQ(c.machineValidator, MachineValidator({7, 3, 5})->Validate(certificate));
    EXPECT_EQ(c.caValidator, CAValidator()->Validate(certificate));
  }

  const Certificate machine = LoadCertificate("machine");
  EXPECT_FALSE(MachineValidator({5})->Validate(machine));
  EXPECT_TRUE(MachineValidator({5, 7})->Validate(machine));
  EXPECT_FALSE(MachineValidator({3, 5, 7}, 1)->Validate(machine));
  EXPECT_FALSE(MachineValidator({5, 7})->Validate(Certificate()));
  // A valid certificate without a key fails; an unsigned one passes, since the signature is the
  // verifier's business.
  EXPECT_FALSE(CAValidator()->Validate(CertificateMutable()));
  Params unsignedParams = MachineParams();
  unsignedParams.erase(10);
  EXPECT_TRUE(MachineValidator({5, 7})->Validate(Certificate(Tuple(Serialize(unsignedParams)))));
}

TEST(CertificateValidationTest, VerifierFailuresAreFalseAndLogged)
{
  const Certificate ca = LoadCertificate("ca");
  const Certificate machine = LoadCertificate("machine");
  const Certificate otherCA = LoadCertificate("root-production");
  kxencrypt::CertificateVerifier verifier;
  zeliotest::LogCapture log(300);

  EXPECT_FALSE(verifier.Verify(machine, ca, MachineValidator({5})));
  EXPECT_TRUE(log.Contains(L"CertificateVerifier::Verify: Not all required fields are signed: candidate:" +
                           machine.ToString()));

  log.Clear();
  EXPECT_FALSE(verifier.Verify(machine, Certificate(), MachineValidator({5, 7})));
  EXPECT_TRUE(log.Contains(L"CertificateVerifier::Verify: invalid CA Certificate"));

  log.Clear();
  EXPECT_FALSE(verifier.Verify(machine, CertificateMutable(), MachineValidator({5, 7})));
  EXPECT_TRUE(log.Contains(L"CertificateVerifier::Verify: invalid CA Certificate"));

  log.Clear();
  EXPECT_FALSE(verifier.Verify(machine, otherCA, MachineValidator({5, 7})));
  EXPECT_TRUE(
      log.Contains(L"CertificateVerifier::Verify: Certificate not signed by expected CA-Certificate: candidate:" +
                   machine.ToString() + L" ca:" + otherCA.ToString()));

  // The signer ID must be signed: a certificate whose list lacks 8.
  log.Clear();
  Params params = MachineParams();
  params[9] = Bytes{1, 2, 3, 4, 5, 9, 11};
  const Certificate signerNotListed = SignedByCA(params);
  EXPECT_FALSE(verifier.Verify(signerNotListed, ca, MachineValidator({5, 7})));
  EXPECT_TRUE(log.ContainsSubstring(L"CertificateVerifier::Verify: Certificate not signed by expected CA-Certificate"));
}

TEST(CertificateValidationTest, TamperedCertificatesDoNotVerify)
{
  const Certificate ca = LoadCertificate("ca");
  kxencrypt::CertificateVerifier verifier;
  struct Case
  {
    const char* name;
    std::function<void(Params&)> change;
  };
  const Case cases[] = {
      {"provider IDs", [](Params& p) { p[5] = U32(5); }},
      {"key of another machine", [](Params& p) { p[2] = ReadData("root-production.pub"); }},
      {"flags", [](Params& p) { p[11] = Bytes{1}; }},
      {"signature bit", [](Params& p) { p[10][100] ^= 0x10; }},
      {"signature short", [](Params& p) { p[10].pop_back(); }},
      {"signature missing", [](Params& p) { p.erase(10); }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Params params = MachineParams();
    c.change(params);
    zeliotest::LogCapture log(300);
    EXPECT_FALSE(verifier.Verify(Certificate(Tuple(Serialize(params))), ca, MachineValidator({5, 7})));
  }
  // A field outside the signed list may change: id 6 is never written nor covered.
  Params params = MachineParams();
  params[6] = Bytes{1, 2, 3};
  EXPECT_TRUE(verifier.Verify(Certificate(Tuple(Serialize(params))), ca, MachineValidator({5, 7})));
}

// A signature over a list without the key leaves the key open: one put in afterwards sits beside
// a valid signature, so only the required list can refuse it. What we sign lists the key.
TEST(CertificateValidationTest, KeyOutsideTheSignedFieldsIsRefused)
{
  const Certificate ca = LoadCertificate("ca");
  kxencrypt::CertificateVerifier verifier;

  Params params = MachineParams();
  params[9] = Bytes{1, 3, 4, 5, 8, 9, 11};
  SignParams(params, 9, 10, LoadKey("ca.key"));
  params[2] = ReadData("root-production.pub");
  const Certificate forged(Tuple(Serialize(params)));
  ASSERT_TRUE(forged.IsValid());
  ASSERT_TRUE(forged.GetPublicKey().first->IsWrappingKey());
  EXPECT_TRUE(kxencrypt::SignatureRSA_SHA2_512(ca.GetPublicKey().first)
                  .Verify(forged.GetSignableBytes(), forged.GetSignature()));
  zeliotest::LogCapture log(300);
  EXPECT_FALSE(verifier.Verify(forged, ca, MachineValidator({5, 7})));
  EXPECT_TRUE(
      log.Contains(L"CertificateVerifier::Verify: Not all required fields are signed: candidate:" + forged.ToString()));

  // Ours: what the authority signs and what a creator self-signs lists the key, and verifies.
  kxencrypt::CertificationAuthority authority(ca, LoadKey("ca.key"));
  CertificateMutable request;
  request.SetCertificateType(kxencrypt::CERT_MACHINE);
  request.SetCertificateID(boost::uuids::uuid{{9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6}});
  request.SetPublicKey(LoadKey("machine.pub"));
  request.SetPortwellID(42);
  const Certificate signedByCA = authority.SignCertificate(request, MachineValidator({}, 42));
  const Certificate selfSigned =
      kxencrypt::CertificateCreatorMachine(42, {5}).Create(true, LoadKey("machine.key")).certificate;
  for (const auto& [certificate, signer] : {std::make_pair(signedByCA, ca), std::make_pair(selfSigned, selfSigned)})
  {
    EXPECT_TRUE(certificate.IsFieldSigned(2));
    EXPECT_TRUE(verifier.Verify(certificate, signer, MachineValidator({5}, 42)));
  }
}

TEST(CertificateValidationTest, CATypeIsNotTheVerifiersBusiness)
{
  // A machine-typed certificate carrying the CA's ID and key verifies what the CA signed.
  Params caParams = ParamsOf(ReadData("ca.cert"));
  caParams[3] = U32(2);
  const Certificate machineTypedCA(Tuple(Serialize(caParams)));
  ASSERT_TRUE(machineTypedCA.IsValid());
  EXPECT_TRUE(
      kxencrypt::CertificateVerifier().Verify(LoadCertificate("machine"), machineTypedCA, MachineValidator({5, 7})));
}

TEST(CertificateValidationTest, AuthoritySignsWhatOpensslVerifies)
{
  const Certificate ca = LoadCertificate("ca");
  kxencrypt::CertificationAuthority authority(ca, LoadKey("ca.key"));

  CertificateMutable request;
  request.SetCertificateType(kxencrypt::CERT_MACHINE);
  request.SetCertificateID(boost::uuids::uuid{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}});
  request.SetPublicKey(LoadKey("machine.pub"));
  request.SetPortwellID(42);
  const Certificate signedCertificate = authority.SignCertificate(request, MachineValidator({}, 42));

  EXPECT_EQ(ca.GetCertificateID().first, signedCertificate.GetSignerID().first);
  EXPECT_TRUE(signedCertificate.GetSignerID().second);
  EXPECT_EQ(256u, signedCertificate.GetSignature().get<0>());
  EXPECT_TRUE(kxencrypt::CertificateVerifier().Verify(signedCertificate, ca, MachineValidator({}, 42)));
  EXPECT_TRUE(OpensslVerifiesPss("ca.pub.pem", ToBytes(signedCertificate.GetSignableBytes()),
                                 ToBytes(signedCertificate.GetSignature())));
  // The request is unchanged.
  EXPECT_FALSE(request.IsFieldSigned(8));
  EXPECT_EQ(0u, ParamsOf(ToBytes(request.Serialize())).count(8));
}

TEST(CertificateValidationTest, SigningAgainReplacesSignerAndSignature)
{
  const Certificate root = LoadCertificate("root-test");
  const Certificate ca = LoadCertificate("ca");
  const Certificate machine = LoadCertificate("machine");
  kxencrypt::CertificationAuthority rootAuthority(root, LoadKey("root-test.key"));
  const Certificate resigned = rootAuthority.SignCertificate(machine, MachineValidator({5, 7}));
  EXPECT_EQ(root.GetCertificateID().first, resigned.GetSignerID().first);
  EXPECT_NE(ToBytes(machine.GetSignature()), ToBytes(resigned.GetSignature()));
  EXPECT_TRUE(kxencrypt::CertificateVerifier().Verify(resigned, root, MachineValidator({5, 7})));
  zeliotest::LogCapture log(300);
  EXPECT_FALSE(kxencrypt::CertificateVerifier().Verify(resigned, ca, MachineValidator({5, 7})));
}

TEST(CertificateValidationTest, SigningFailuresThrowCertificateExceptions)
{
  const Certificate ca = LoadCertificate("ca");
  const Certificate machine = LoadCertificate("machine");
  struct Case
  {
    const char* name;
    boost::shared_ptr<kxencrypt::CryptoKeyRSA> key;
    boost::shared_ptr<kxencrypt::CertificateValidator> validator;
    int code;
    std::string text; // prefix
  };
  const Case cases[] = {
      {"fails the validator", LoadKey("ca.key"), MachineValidator({5}), 1,
       "CertificationAuthority::SignCertificate: invalid Certificate to sign"},
      {"public key only", LoadKey("ca.pub"), MachineValidator({5, 7}), 2,
       "CertificationAuthority::SignCertificate: could not sign Certificate (Error: SignatureRSA_SHA2_512: Signing "
       "error: "},
      {"no key", nullptr, MachineValidator({5, 7}), 2,
       "CertificationAuthority::SignCertificate: could not sign Certificate (Error: "},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kxencrypt::CertificationAuthority authority(ca, c.key);
    try
    {
      authority.SignCertificate(machine, c.validator);
      ADD_FAILURE() << "no exception";
    }
    catch (const kxencrypt::CertificateException& e)
    {
      EXPECT_EQ(c.code, e.GetCode());
      EXPECT_EQ(0u, std::string(e.what()).find(c.text)) << e.what();
      if (c.code == 1)
      {
        EXPECT_EQ(c.text, e.what());
      }
    }
  }
  // An authority without a valid certificate: the getter's exception passes through.
  kxencrypt::CertificationAuthority noCertificate(Certificate(), LoadKey("ca.key"));
  try
  {
    noCertificate.SignCertificate(machine, MachineValidator({5, 7}));
    ADD_FAILURE() << "no exception";
  }
  catch (const kxencrypt::SecureNetworkException& e)
  {
    EXPECT_STREQ("GetCertificateID: !IsValid()", e.what());
  }
}

} // namespace CertificateValidationTests
