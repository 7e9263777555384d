#include "Core/Encryption/Certificate/CertificateMachine.h"
#include "Core/Encryption/Certificate/CreateRevocationCheckResult.h"
#include "Core/Encryption/Certificate/IRevocationCheckResult.h"
#include "Core/Encryption/Handshake/CertificateManager.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkErrorCode.h"
#include "Core/Encryption/Tests/FakeSecureNetworkPlattform.h"
#include "Core/Encryption/Tests/FakeSecureNetworkTransport.h"
#include "Core/Encryption/Tests/HandshakeTestSupport.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace CertificateManagerTests
{

using namespace kxencrypt;
using namespace HandshakeTestSupport;
using kxencrypttest::FakeSecureNetworkPlattform;
using kxencrypttest::FakeSecureNetworkTransport;

struct Answer
{
  CertificateData data;
  kxhelper::CByteArrayWrapper proof;
  Certificate ca;
  boost::system::error_code error;
};

kxhelper::BCommand Command(uint8_t type)
{
  return kxhelper::BCommand(type, 15, boost::shared_ptr<const kxhelper::BCommand>());
}

kxhelper::BCommand CertificateAnswer(uint32_t status, const Certificate& certificate = Machine())
{
  kxhelper::BCommand answer = Command(14);
  answer.AddParamUInt(1, status);
  answer.AddParamByteArray(2, certificate.Serialize());
  return answer;
}

kxhelper::BCommand RevocationAnswer(uint32_t status, const std::string& proof = "revocation.result", bool withCA = true)
{
  kxhelper::BCommand answer = Command(16);
  answer.AddParamUInt(1, status);
  answer.AddParamByteArray(2, Tuple(ReadData(proof)));
  if (withCA)
    answer.AddParamByteArray(3, CA().Serialize());
  return answer;
}

class CertificateManagerTest : public ::testing::Test
{
protected:
  CertificateManagerTest()
  {
    platform->portwellId = 123456789;
    platform->providerIds = {5, 7};
    platform->localIds = {5, 7, 123456789};
    platform->root = Root();
    // The stored key without a certificate: the first request asks the CA for one.
    platform->certificateData.privateKey = MachineKey();
  }
  ~CertificateManagerTest() override
  {
    // Pending requests hold the manager until they complete.
    transport->FailAll(make_error_code(SecureNetworkErrorCode::Timeout));
  }
  void Ask()
  {
    manager->CallbackWithCertificateData(
        [this](const CertificateData& data, const kxhelper::CByteArrayWrapper& proof, const Certificate& ca,
               const boost::system::error_code& error) {
          answers.push_back(Answer{data, proof, ca, error});
        },
        Context());
  }
  static boost::system::error_code Error(int value)
  {
    return make_error_code(static_cast<SecureNetworkErrorCode>(value));
  }

  boost::shared_ptr<FakeSecureNetworkPlattform> platform = boost::make_shared<FakeSecureNetworkPlattform>();
  boost::shared_ptr<FakeSecureNetworkTransport> transport = boost::make_shared<FakeSecureNetworkTransport>();
  boost::shared_ptr<securenetwork::CertificateManager> manager =
      boost::make_shared<securenetwork::CertificateManager>(platform, transport, &CreateRevocationCheckResult);
  std::vector<Answer> answers;
  zeliotest::LogCapture log{0};
};

TEST_F(CertificateManagerTest, ConcurrentCallersShareOneCertificateRequestAndOneRevocationCheck)
{
  Ask();
  Ask();
  ASSERT_EQ(transport->sent.size(), 1u);
  const auto& request = transport->sent[0];
  EXPECT_EQ(request.destination, 14u);
  EXPECT_EQ(request.source, 123456789u);
  EXPECT_EQ(request.Command().GetCommandType(), 13);
  // Signed with the stored key.
  EXPECT_EQ(CertificateMachine(request.Command().GetParam(1)).GetPublicKey().first->ExportPublicKey(),
            MachineKey()->ExportPublicKey());

  transport->Answer(CertificateAnswer(1));
  ASSERT_EQ(transport->sent.size(), 2u);
  EXPECT_EQ(transport->sent[1].Command().GetCommandType(), 15);
  EXPECT_TRUE(answers.empty());

  transport->Answer(RevocationAnswer(3));
  ASSERT_EQ(answers.size(), 2u);
  for (const Answer& answer : answers)
  {
    EXPECT_FALSE(answer.error);
    EXPECT_EQ(answer.data.certificate.Serialize(), Machine().Serialize());
    EXPECT_EQ(answer.ca.Serialize(), CA().Serialize());
    EXPECT_FALSE(answer.proof.IsEmpty());
  }
  // Nothing further is asked while the stored data serve.
  Ask();
  EXPECT_EQ(transport->sent.size(), 2u);
  EXPECT_FALSE(answers.back().error);
}

TEST_F(CertificateManagerTest, CertificateForAnotherKeyOrIdIsNotStored)
{
  Ask();
  transport->Answer(CertificateAnswer(1, LoadCertificate("server")));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].error, Error(4));
  EXPECT_FALSE(platform->certificateData.certificate.IsValid());
  EXPECT_FALSE(answers[0].data.certificate.IsValid());

  // Our key, but the platform now runs under other IDs than the certificate names.
  answers.clear();
  platform->portwellId = 999999;
  Ask();
  transport->Answer(CertificateAnswer(1));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].error, Error(4));
}

TEST_F(CertificateManagerTest, AfterShutdownCallersGetShutdownNotEmptySuccess)
{
  manager->Shutdown();
  Ask();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].error, Error(13));
  EXPECT_TRUE(transport->sent.empty());
}

TEST_F(CertificateManagerTest, RenewalsThatNeverSettleEndInAnError)
{
  platform->certificateData = CertificateData{Machine(), MachineKey()};
  Ask();
  // The CA keeps sending a proof that ran out in 2020.
  while (transport->Unanswered() > 0 && transport->sent.size() < 50)
    transport->Answer(RevocationAnswer(3, "machine.expired.result"));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].error, Error(4));
  EXPECT_EQ(transport->sent.size(), securenetwork::CertificateManager::DefaultMaxRounds);
}

TEST_F(CertificateManagerTest, SignErrorsRetryOnceThenMapTheStatus)
{
  struct Case
  {
    uint32_t status;
    int error;
  };
  for (const Case& c : std::vector<Case>{{6, 9}, {8, 10}, {0, 4}, {3, 11}, {2, 12}})
  {
    answers.clear();
    transport->sent.clear();
    transport->answered = 0;
    Ask();
    transport->Answer(CertificateAnswer(c.status));
    transport->Answer(CertificateAnswer(c.status));
    EXPECT_EQ(transport->sent.size(), 2u) << c.status;
    ASSERT_EQ(answers.size(), 1u) << c.status;
    EXPECT_EQ(answers[0].error, Error(c.error)) << c.status;
  }
  EXPECT_EQ(Error(10).message(), "unknown error 10");
}

TEST_F(CertificateManagerTest, RevocationWithoutCACertificateRetriesOnceThenMismatch)
{
  platform->certificateData = CertificateData{Machine(), MachineKey()};
  Ask();
  transport->Answer(RevocationAnswer(3, "revocation.result", false));
  EXPECT_TRUE(log.Contains(L"SecureNetworkImplementation::ReceivedNewRevocationCheck: could not verify caCertificate "
                           L"with root cert!"));
  transport->Answer(RevocationAnswer(3, "revocation.result", false));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].error, Error(17));
}

TEST_F(CertificateManagerTest, ChangedPortwellIdsRequestANewCertificateWithTheSameKey)
{
  platform->certificateData = CertificateData{Machine(), MachineKey()};
  platform->providerIds = {5, 7, 8};
  Ask();
  EXPECT_TRUE(log.Contains(
      L"SecureNetwork::CallbackWithCertificateDataInternal: requesting new certificate, portwellids changed"));
  ASSERT_EQ(transport->sent.size(), 1u);
  EXPECT_EQ(CertificateMachine(transport->sent[0].Command().GetParam(1)).GetPublicKey().first->ExportPublicKey(),
            MachineKey()->ExportPublicKey());
  EXPECT_TRUE(platform->certificateData.privateKey);
  EXPECT_FALSE(platform->certificateData.certificate.IsValid());
}

TEST_F(CertificateManagerTest, MissingRouterTimeUsesTheSystemClock)
{
  platform->certificateData = CertificateData{Machine(), MachineKey()};
  platform->revocation = kxhelper::CByteArrayWrapper(Tuple(ReadData("revocation.result")), true);
  platform->ca = CA();
  platform->time = boost::posix_time::ptime();
  Ask();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].error);
  EXPECT_TRUE(transport->sent.empty());
}

TEST_F(CertificateManagerTest, RevocationFourMinutesFromItsEndIsRenewed)
{
  platform->certificateData = CertificateData{Machine(), MachineKey()};
  platform->revocation = kxhelper::CByteArrayWrapper(Tuple(ReadData("revocation.result")), true);
  platform->ca = CA();
  platform->time =
      boost::posix_time::ptime(boost::gregorian::date(2038, 1, 19), boost::posix_time::time_duration(3, 10, 7));
  Ask();
  ASSERT_EQ(transport->sent.size(), 1u);
  EXPECT_EQ(transport->sent[0].Command().GetCommandType(), 15);
}

} // namespace CertificateManagerTests
