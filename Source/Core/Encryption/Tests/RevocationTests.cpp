// Revocation check results: the one in the test data was signed by openssl with the test CA's
// key; variations are signed again here with the same key.
#include "CertificateTestSupport.h"

#include "Core/Encryption/Certificate/Certificate.h"
#include "Core/Encryption/Certificate/CreateRevocationCheckResult.h"
#include "Core/Encryption/Certificate/IRevocationCheckResult.h"
#include "Core/Encryption/Certificate/RevocationCheckResult.h"
#include "Core/Helper/ByteArray/CByteArrayWrapper.h"
#include "TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>

namespace RevocationTests
{

using namespace CertificateTestSupport;
using boost::posix_time::from_iso_string;
using boost::posix_time::ptime;
using boost::posix_time::seconds;
using kxencrypt::Certificate;
using kxencrypt::RevocationCheckResult;

const ptime ValidUntil = from_iso_string("20380119T031407");

Params ResultParams()
{
  return ParamsOf(ReadData("revocation.result"));
}

RevocationCheckResult Signed(Params params)
{
  SignParams(params, 3, 5, LoadKey("ca.key"));
  return RevocationCheckResult(Tuple(Serialize(params)));
}

class RevocationCheckResultTest : public testing::Test
{
protected:
  const Certificate m_Machine = LoadCertificate("machine");
  const Certificate m_CA = LoadCertificate("ca");
};

TEST_F(RevocationCheckResultTest, OpensslSignedResultHoldsUntilItsTime)
{
  const RevocationCheckResult result(Tuple(ReadData("revocation.result")));
  EXPECT_TRUE(result.Check(m_Machine, m_CA, from_iso_string("20240131T235959")));
  EXPECT_TRUE(result.Check(m_Machine, m_CA, ValidUntil));
  EXPECT_FALSE(result.Check(m_Machine, m_CA, ValidUntil + seconds(1)));

  const std::unique_ptr<kxencrypt::IRevocationCheckResult> made =
      kxencrypt::CreateRevocationCheckResult(kxhelper::CByteArrayWrapper(Tuple(ReadData("revocation.result")), false));
  EXPECT_TRUE(made->Check(m_Machine, m_CA, ValidUntil));
}

TEST_F(RevocationCheckResultTest, ResultsThatDoNotProveAnythingFail)
{
  const Bytes otherId(16, 0x5A);
  struct Case
  {
    const char* name;
    std::function<void(Params&)> change;
    bool sign; // sign again with the CA's key after the change
  };
  const Case cases[] = {
      {"list lacks 4",
       [](Params& p) {
         p[3] = Bytes{1, 2, 3};
       },
       true},
      {"list lacks 1",
       [](Params& p) {
         p[3] = Bytes{2, 3, 4};
       },
       true},
      {"list empty", [](Params& p) { p.erase(3); }, true},
      {"about another certificate", [&](Params& p) { p[2] = otherId; }, true},
      {"issued by another CA", [&](Params& p) { p[4] = otherId; }, true},
      {"CA id of wrong length", [](Params& p) { p[4].pop_back(); }, true},
      {"expired",
       [](Params& p) { p[1] = Bytes{'2', '0', '2', '0', '0', '1', '0', '1', 'T', '0', '0', '0', '0', '0', '0'}; },
       true},
      {"time not a date",
       [](Params& p) {
         const std::string t = "not-a-date-time";
         p[1] = Bytes(t.begin(), t.end());
       },
       true},
      {"time changed after signing", [](Params& p) { p[1].back() = '9'; }, false},
      {"signature bit", [](Params& p) { p[5][7] ^= 1; }, false},
      {"signature missing", [](Params& p) { p.erase(5); }, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Params params = ResultParams();
    c.change(params);
    const RevocationCheckResult result = c.sign ? Signed(params) : RevocationCheckResult(Tuple(Serialize(params)));
    zeliotest::LogCapture log(300);
    EXPECT_FALSE(result.Check(m_Machine, m_CA, from_iso_string("20240131T235959")));
    EXPECT_TRUE(log.Texts().empty());
  }
  // Signed again unchanged, it holds: the failures above come from the changes.
  EXPECT_TRUE(Signed(ResultParams()).Check(m_Machine, m_CA, ValidUntil));
  // A list in another order, with extra ids, is fine.
  Params reordered = ResultParams();
  reordered[3] = Bytes{4, 3, 2, 1, 1};
  EXPECT_TRUE(Signed(reordered).Check(m_Machine, m_CA, ValidUntil));
}

TEST_F(RevocationCheckResultTest, WrongCertificatesFail)
{
  const RevocationCheckResult result(Tuple(ReadData("revocation.result")));
  zeliotest::LogCapture log(300);
  // The certificate's signer must be the CA certificate.
  EXPECT_FALSE(result.Check(m_Machine, LoadCertificate("root-test"), ValidUntil));
  EXPECT_FALSE(result.Check(m_CA, m_CA, ValidUntil));
  EXPECT_TRUE(log.Texts().empty());

  EXPECT_FALSE(result.Check(Certificate(), m_CA, ValidUntil));
  EXPECT_TRUE(log.Contains(L"CertificateValidityResult::Check: certificate not valid"));
  log.Clear();
  EXPECT_FALSE(result.Check(m_Machine, Certificate(), ValidUntil));
  EXPECT_TRUE(log.Contains(L"CertificateValidityResult::Check: No CA Certificate present"));
}

TEST_F(RevocationCheckResultTest, UnreadableTimeIsLogged)
{
  Params params = ResultParams();
  const std::string text = "20240230T000000";
  params[1] = Bytes(text.begin(), text.end());
  zeliotest::LogCapture log(300);
  EXPECT_FALSE(Signed(params).Check(m_Machine, m_CA, ValidUntil));
  EXPECT_TRUE(log.ContainsSubstring(L"CertificateValidityResult::Check: Parsing of CARevocationCheckResult_ValidUntil "
                                    L"failed with exception: exception: "));
}

TEST_F(RevocationCheckResultTest, UnparsableBytesGiveAnEmptyResult)
{
  const Bytes good = ReadData("revocation.result");
  zeliotest::LogCapture log(300);
  for (const Bytes& bytes : {Bytes(), Bytes(good.begin(), good.end() - 1), Bytes{18, 1, 1}})
  {
    EXPECT_FALSE(RevocationCheckResult(Tuple(bytes)).Check(m_Machine, m_CA, ValidUntil));
    EXPECT_FALSE(kxencrypt::CreateRevocationCheckResult(kxhelper::CByteArrayWrapper(Tuple(bytes), false))
                     ->Check(m_Machine, m_CA, ValidUntil));
  }
}

} // namespace RevocationTests
