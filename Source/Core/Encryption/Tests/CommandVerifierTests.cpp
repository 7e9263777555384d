#include "Core/Encryption/Certificate/CertificateCreatorMachine.h"
#include "Core/Encryption/Handshake/CommandCryptoFactory.h"
#include "Core/Encryption/Handshake/ICommandCertificateVerifier.h"
#include "Core/Encryption/Random/RandomSource.h"
#include "Core/Encryption/Signature/ISignatureRSA.h"
#include "Core/Encryption/Tests/HandshakeTestSupport.h"
#include "Core/Encryption/Util/CreateSignableRepresentation.h"
#include "TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace CommandVerifierTests
{

using namespace kxencrypt;
using namespace HandshakeTestSupport;

class CommandCertificateVerifierTest : public ::testing::Test
{
protected:
  bool Verify(const kxhelper::BCommand& command, const boost::posix_time::ptime& now = Now())
  {
    return verifier->VerifyMachineCertificate(command, 3, 8, 14, now);
  }
  CommandCryptoFactory factory;
  boost::shared_ptr<ICommandCertificateVerifier> verifier = factory.CreateCertificateVerifier(Root(), CA());
  zeliotest::LogCapture log{0};
};

TEST_F(CommandCertificateVerifierTest, AcceptsMachineCertificateOfTheCAWithCurrentProof)
{
  EXPECT_TRUE(Verify(CertificateCommand()));
  // Without its own CA parameter the default CA certificate is used.
  EXPECT_TRUE(Verify(CertificateCommand(true, false)));
}

TEST_F(CommandCertificateVerifierTest, RefusesEachMissingOrWrongPiece)
{
  kxhelper::BCommand noCertificate(1, 15, boost::shared_ptr<const kxhelper::BCommand>());
  EXPECT_FALSE(Verify(noCertificate));
  EXPECT_TRUE(log.Contains(L"CommandCertificateVerifier::VerifyMachineCertificate: missing certificate parameter"));

  EXPECT_FALSE(Verify(CertificateCommand(false)));
  EXPECT_TRUE(log.Contains(L"CommandCertificateVerifier::VerifyMachineCertificate: missing validity proof parameter"));

  // A foreign CA: not signed by our root.
  kxhelper::BCommand foreignCA = CertificateCommand();
  foreignCA.AddParamByteArray(14, LoadCertificate("root-production").Serialize());
  EXPECT_FALSE(Verify(foreignCA));
  EXPECT_TRUE(log.ContainsSubstring(L"CommandCertificateVerifier::VerifyMachineCertificate: CA certificate "
                                    L"validation failed ("));
  EXPECT_TRUE(log.ContainsSubstring(L", parameter: 1)"));

  // A CA that passes but did not sign the machine certificate.
  kxhelper::BCommand otherIssuer = CertificateCommand();
  otherIssuer.AddParamByteArray(14, Root().Serialize());
  EXPECT_FALSE(Verify(otherIssuer));
  EXPECT_TRUE(log.ContainsSubstring(L"CommandCertificateVerifier::VerifyMachineCertificate: verification failed ("));

  // The proof runs out in 2038.
  EXPECT_FALSE(Verify(CertificateCommand(), boost::posix_time::ptime(boost::gregorian::date(2040, 1, 1))));
  EXPECT_TRUE(
      log.Contains(L"CommandCertificateVerifier::VerifyMachineCertificate: validity proof verification failed"));

  kxhelper::BCommand garbage = CertificateCommand();
  garbage.AddParam(3, "xyz", 3);
  EXPECT_FALSE(Verify(garbage));
  EXPECT_TRUE(log.ContainsSubstring(L"CommandCertificateVerifier::VerifyMachineCertificate: certificate validation "
                                    L"failed ("));
}

TEST_F(CommandCertificateVerifierTest, DefaultCAFailureReportsParameterZero)
{
  const auto foreignDefault = factory.CreateCertificateVerifier(Root(), LoadCertificate("root-production"));
  EXPECT_FALSE(foreignDefault->VerifyMachineCertificate(CertificateCommand(true, false), 3, 8, 14, Now()));
  EXPECT_TRUE(log.ContainsSubstring(L", parameter: 0)"));
}

TEST(CommandSelfSignedCertificateVerifier, AcceptsSelfSignedMachineCertificateOnly)
{
  zeliotest::LogCapture log(0);
  const auto verifier = CommandCryptoFactory().CreateSelfSignedCertificateVerifier();
  const CertificateData selfSigned = CertificateCreatorMachine(4242, {5}).Create(true, MachineKey());
  kxhelper::BCommand command(1, 15, boost::shared_ptr<const kxhelper::BCommand>());
  command.AddParamByteArray(3, selfSigned.certificate.Serialize());
  EXPECT_TRUE(verifier->VerifyMachineCertificate(command, 3, 8, 14, boost::posix_time::ptime()));

  // A CA-issued certificate does not verify against itself.
  EXPECT_FALSE(verifier->VerifyMachineCertificate(CertificateCommand(), 3, 8, 14, Now()));
  EXPECT_TRUE(log.ContainsSubstring(L"CommandSelfSignedCertificateVerifier::VerifyMachineCertificate: verification "
                                    L"failed ("));
  EXPECT_FALSE(verifier->VerifyMachineCertificate(kxhelper::BCommand(1), 3, 8, 14, Now()));
  EXPECT_TRUE(
      log.Contains(L"CommandSelfSignedCertificateVerifier::VerifyMachineCertificate: missing certificate parameter"));
}

class CommandSignatureVerifierTest : public ::testing::Test
{
protected:
  // Params 1, 2 (and 5 when asked), list 10 as given, signature 11.
  kxhelper::BCommand Signed(const std::vector<uint8_t>& listed, bool withOptional)
  {
    kxhelper::BCommand command(1, 15, boost::shared_ptr<const kxhelper::BCommand>());
    command.AddParamUInt(1, 11);
    command.AddParamUInt(2, 22);
    if (withOptional)
      command.AddParamUInt(5, 55);
    command.AddParam(10, listed.data(), listed.size());
    const auto signer = factory.CreateSigner(MachineKey());
    command.AddParamByteArray(11, signer->Sign(CreateSignableRepresentation(command, 10), random));
    return command;
  }
  bool Verify(const kxhelper::BCommand& command)
  {
    return factory.CreateSignatureVerifierFactory()->Create(Machine())->Verify(command, 10, 11, {1, 2, 7}, {5});
  }
  CommandCryptoFactory factory;
  RandomSource random;
  zeliotest::LogCapture log{0};
};

TEST_F(CommandSignatureVerifierTest, ListMustCoverRequiredAndCarriedOptionalIds)
{
  // 7 is listed but absent: covered with length 0.
  EXPECT_TRUE(Verify(Signed({1, 2, 7, 10}, false)));
  EXPECT_TRUE(Verify(Signed({10, 7, 2, 1, 1, 5}, true)));

  EXPECT_FALSE(Verify(Signed({1, 2, 10}, false)));
  EXPECT_TRUE(log.Contains(L"CommandSignatureVerifier::Verify: parameters are missing or not signed: 7,"));
  EXPECT_FALSE(Verify(Signed({1, 2, 7}, true)));
  EXPECT_TRUE(log.Contains(L"CommandSignatureVerifier::Verify: parameters are missing or not signed: 5,"));
}

TEST_F(CommandSignatureVerifierTest, RefusesTamperedOrForeignSignatures)
{
  kxhelper::BCommand tampered = Signed({1, 2, 7, 10}, false);
  tampered.AddParamUInt(2, 23);
  EXPECT_FALSE(Verify(tampered));
  EXPECT_TRUE(log.Contains(L"CommandSignatureVerifier::Verify: signature verification failed"));

  // Signed by the machine key, checked against the CA's certificate.
  EXPECT_FALSE(factory.CreateSignatureVerifier(CA())->Verify(Signed({1, 2, 7, 10}, false), 10, 11, {1}, {}));
}

TEST_F(CommandSignatureVerifierTest, OurSignaturesVerifyWithOpenssl)
{
  const kxhelper::BCommand command = Signed({1, 2, 7, 10}, false);
  EXPECT_TRUE(CertificateTestSupport::OpensslVerifiesPss(
      "machine.pub.pem", CertificateTestSupport::ToBytes(CreateSignableRepresentation(command, 10)),
      CertificateTestSupport::ToBytes(command.GetParam(11))));
}

TEST_F(CommandSignatureVerifierTest, CertificateWithUnsignedKeyMakesNoVerifier)
{
  using namespace CertificateTestSupport;
  Params params = ParamsOf(ReadData("machine.cert"));
  // List without the key (parameter 2), re-signed by the CA.
  params[9] = Bytes{1, 3, 4, 5, 8, 9, 11};
  SignParams(params, 9, 10, LoadKey("ca.key"));
  const Certificate certificate(Tuple(Serialize(params)));
  ASSERT_TRUE(certificate.IsValid());
  EXPECT_FALSE(factory.CreateSignatureVerifierFactory()->Create(certificate));
  EXPECT_TRUE(log.Contains(L"CommandSignatureVerifier::Factory::Create: invalid certificate"));
}

} // namespace CommandVerifierTests
