// Certificate creators. Only the first test generates a key pair (slow); the others use the key
// pairs of the test data.
#include "CertificateTestSupport.h"

#include "Core/Encryption/Certificate/CertificateCreatorMachine.h"
#include "Core/Encryption/Certificate/CertificateMachine.h"
#include "Core/Encryption/Certificate/CertificateValidatorMachine.h"
#include "Core/Encryption/Certificate/CertificateVerifier.h"
#include "Core/Helper/Encryption/CertificateException.h"

#include <gtest/gtest.h>

namespace CertificateCreatorTests
{

using namespace CertificateTestSupport;
using kxencrypt::Certificate;
using kxencrypt::CertificateCreatorMachine;
using kxencrypt::CertificateData;

bool SelfVerifies(const Certificate& certificate, uint32_t clientId, std::vector<uint32_t> providers)
{
  return kxencrypt::CertificateVerifier().Verify(
      certificate, certificate, boost::make_shared<kxencrypt::CertificateValidatorMachine>(clientId, providers));
}

// The creator's own key generation: the one test here that makes a new pair; the others use the
// stored pairs of Tests/Data.
TEST(CertificateCreatorTest, NewKeyPairSelfSignedMachineCertificateLayout)
{
  CertificateCreatorMachine creator(4711, {9, 3});
  const CertificateData data = creator.Create(true, nullptr);
  ASSERT_TRUE(data.privateKey);
  EXPECT_TRUE(data.privateKey->IsSecret());
  EXPECT_TRUE(data.privateKey->IsWrappingKey());

  const Bytes bytes = ToBytes(data.certificate.Serialize());
  EXPECT_EQ(18, bytes[0]);
  EXPECT_EQ(10, bytes[1]);
  const Params params = ParamsOf(bytes);
  const std::map<uint8_t, size_t> lengths = {{1, 16}, {2, 273}, {3, 4},    {4, 4},  {5, 8},
                                             {8, 16}, {9, 8},   {10, 256}, {11, 1}, {254, 1}};
  ASSERT_EQ(lengths.size(), params.size());
  for (const auto& length : lengths)
    EXPECT_EQ(length.second, params.at(length.first).size()) << int(length.first);
  EXPECT_EQ(U32(2), params.at(3));
  EXPECT_EQ(U32(4711), params.at(4));
  EXPECT_EQ((Bytes{9, 0, 0, 0, 3, 0, 0, 0}), params.at(5));
  EXPECT_EQ(params.at(1), params.at(8));
  EXPECT_EQ((Bytes{1, 2, 3, 4, 5, 8, 9, 11}), params.at(9));
  EXPECT_EQ(Bytes{0}, params.at(11));
  EXPECT_EQ(Bytes{15}, params.at(254));
  EXPECT_EQ(ToBytes(data.privateKey->ExportPublicKey()), params.at(2));

  EXPECT_TRUE(SelfVerifies(data.certificate, 4711, {3, 9}));
}

TEST(CertificateCreatorTest, GivenKeyPairWithoutProviders)
{
  const boost::shared_ptr<kxencrypt::CryptoKeyRSA> key = LoadKey("machine.key");
  CertificateCreatorMachine creator(77, {});
  const CertificateData data = creator.Create(true, key);
  EXPECT_EQ(key, data.privateKey);

  const Params params = ParamsOf(ToBytes(data.certificate.Serialize()));
  EXPECT_EQ(0u, params.count(5));
  EXPECT_EQ((Bytes{1, 2, 3, 4, 8, 9, 11}), params.at(9));
  EXPECT_EQ(ReadData("machine.pub"), params.at(2));
  EXPECT_EQ(9u, params.size());
  EXPECT_TRUE(creator.GetValidator()->Validate(data.certificate));
  EXPECT_TRUE(SelfVerifies(data.certificate, 77, {}));
  EXPECT_TRUE(OpensslVerifiesPss("machine.pub.pem", ToBytes(data.certificate.GetSignableBytes()),
                                 ToBytes(data.certificate.GetSignature())));
  EXPECT_EQ(std::make_pair(uint32_t(77), true), kxencrypt::CertificateMachine(data.certificate).GetPortwellID());
}

TEST(CertificateCreatorTest, PublicKeyWithoutSigningGivesUnsignedCertificate)
{
  CertificateCreatorMachine creator(77, {5});
  const CertificateData data = creator.Create(false, LoadKey("machine.pub"));
  EXPECT_FALSE(data.privateKey);
  ASSERT_TRUE(data.certificate.IsValid());
  EXPECT_EQ(0u, data.certificate.GetSignature().get<0>());
  EXPECT_FALSE(data.certificate.GetCertificateID().second);
  EXPECT_TRUE(creator.GetValidator()->Validate(data.certificate));
  EXPECT_EQ(0u, ParamsOf(ToBytes(data.certificate.Serialize())).count(8));
}

TEST(CertificateCreatorTest, EachCertificateHasItsOwnID)
{
  CertificateCreatorMachine creator(77, {5});
  const boost::shared_ptr<kxencrypt::CryptoKeyRSA> key = LoadKey("machine.key");
  const Certificate first = creator.Create(true, key).certificate;
  const Certificate second = creator.Create(true, key).certificate;
  EXPECT_FALSE(first.GetCertificateID().first.is_nil());
  EXPECT_NE(first.GetCertificateID().first, second.GetCertificateID().first);
}

TEST(CertificateCreatorTest, SigningFailuresReachTheCaller)
{
  struct Case
  {
    const char* file;
    int code;
  };
  // A key pair without the wrapping flag fails the creator's own validator; a public key cannot
  // sign.
  const Case cases[] = {{"machine.nowrap.key", 1}, {"machine.pub", 2}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.file);
    CertificateCreatorMachine creator(77, {5});
    try
    {
      creator.Create(true, LoadKey(c.file));
      ADD_FAILURE() << "no exception";
    }
    catch (const kxencrypt::CertificateException& e)
    {
      EXPECT_EQ(c.code, e.GetCode());
    }
  }
}

} // namespace CertificateCreatorTests
