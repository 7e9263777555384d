#include "Core/Encryption/Backoff/Backoff.h"
#include "Core/Encryption/Backoff/BackoffStrategy.h"
#include "Core/Encryption/Handshake/CertificateManagerAuthenticationErrorHandler.h"
#include "Core/Encryption/Handshake/CertificateManagerErrorObserverWrapper.h"
#include "Core/Encryption/Handshake/ConnectionRetryStrategy.h"
#include "Core/Encryption/SecureNetwork/IRetryAction.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkErrorCode.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkTransportError.h"
#include "Core/Encryption/Tests/FakeCertificateManager.h"
#include "Core/Encryption/Tests/FakeStrand.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/RoutedCommand/ErrorCategory.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ManualDeadlineTimerFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CertificateErrorHandlingTests
{

using namespace kxencrypt;
using boost::posix_time::seconds;

struct RecordingAction : IRetryAction
{
  explicit RecordingAction(std::string& taken)
    : taken(taken)
  {
  }
  void Retry() override { taken = "retry"; }
  void Cancel() override { taken = "cancel"; }
  std::string& taken;
};

TEST(ConnectionRetryStrategy, RetriesConnectionErrorsAndRoutedTimeoutsTwice)
{
  struct Case
  {
    unsigned long attempt;
    boost::system::error_code error;
    std::string expected;
  };
  const std::vector<Case> cases{
      {1, make_error_code(SecureNetworkErrorCode::CouldNotConnect), "retry"},
      {2, make_error_code(SecureNetworkErrorCode::ConnectionReset), "retry"},
      {1, make_error_code(SecureNetworkErrorCode::ConnectionError), "retry"},
      {1, make_error_code(SecureNetworkErrorCode::ConnectionNotFound), "retry"},
      {1, make_error_code(SecureNetworkTransportError::FailedToSend), "retry"},
      {1, kxrcmd::MakeRCommandErrorCode(kxrcmd::RCommandTimeout), "retry"},
      {3, make_error_code(SecureNetworkErrorCode::ConnectionReset), "cancel"},
      {1, make_error_code(SecureNetworkErrorCode::Timeout), "cancel"},
      {1, make_error_code(SecureNetworkTransportError::InvalidData), "cancel"},
      {1, kxrcmd::MakeRCommandErrorCode(kxrcmd::RCommandNoRoute), "cancel"},
  };
  zeliotest::LogCapture log(0);
  for (const Case& c : cases)
  {
    std::string taken;
    std::unique_ptr<IRetryAction> action = std::make_unique<RecordingAction>(taken);
    ConnectionRetryStrategy(c.attempt, c.error, action);
    EXPECT_EQ(taken, c.expected) << c.attempt << " " << c.error.message();
  }
  EXPECT_TRUE(log.Contains(L"ConnectionRetryStrategy:: canceling after 3 attempts"));
  EXPECT_TRUE(log.Contains(L"ConnectionRetryStrategy:: retrying after receiving error code SecureNetwork:6"));
  EXPECT_TRUE(log.Contains(L"ConnectionRetryStrategy:: canceling after receiving error code SecureNetwork:8"));
}

TEST(CertificateManagerErrorObserverWrapper, ObserverSeesEveryOutcomeFirst)
{
  auto inner = boost::make_shared<kxencrypttest::FakeCertificateManager>();
  std::vector<std::string> order;
  securenetwork::CertificateManagerErrorObserverWrapper wrapper(
      inner, [&order](const boost::system::error_code& error) { order.push_back("observer " + error.message()); });
  const auto ask = [&] {
    wrapper.CallbackWithCertificateData(
        [&order](const CertificateData&, const kxhelper::CByteArrayWrapper&, const Certificate&,
                 const boost::system::error_code& error) { order.push_back("caller " + error.message()); },
        Context());
  };
  ask();
  inner->error = make_error_code(SecureNetworkErrorCode::AuthenticationFailed);
  ask();
  EXPECT_EQ(order, (std::vector<std::string>{"observer Success", "caller Success", "observer Authentication failed",
                                             "caller Authentication failed"}));
  wrapper.Shutdown();
  EXPECT_TRUE(inner->shutdown);
}

class AuthenticationErrorHandlerTest : public ::testing::Test
{
protected:
  using TimerPtr = kxstd::nn<std::unique_ptr<kxasyncwrapper::IDeadlineTimer>>;

  securenetwork::CertificateManagerAuthenticationErrorHandler::BackoffFactory Factory()
  {
    return [this]() -> std::unique_ptr<Backoff::IBackoff> {
      using namespace kxencrypt::Backoff;
      // The glue's delays with the random draw at its upper bound: min(2^(n-1), 1800) seconds.
      return std::make_unique<Backoff::Backoff>(
          [this] { return TimerPtr(clock.CreateTimer()); },
          CreateTimeStrategy(seconds(1),
                             CreateRandomizedStrategy([](uint64_t, uint64_t upper) { return upper; }, 1,
                                                      CreateCappedStrategy(1800, CreateExponentialStrategy()))));
    };
  }
  void Report(SecureNetworkErrorCode code)
  {
    handler(make_error_code(code));
    strand->RunAll();
    clock.RunReady();
  }

  zeliotest::ManualDeadlineTimerFactory clock;
  boost::shared_ptr<kxencrypttest::FakeStrand> strand = boost::make_shared<kxencrypttest::FakeStrand>();
  std::vector<boost::posix_time::ptime> logins;
  securenetwork::CertificateManagerAuthenticationErrorHandler handler{strand, [this] { logins.push_back(clock.Now()); },
                                                                      Factory()};
  zeliotest::LogCapture log{0};
};

TEST_F(AuthenticationErrorHandlerTest, LoginsAreSpacedByTheBackoff)
{
  const auto start = clock.Now();
  Report(SecureNetworkErrorCode::AuthenticationFailed);
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0], start);
  EXPECT_TRUE(log.Contains(L"CertificateManagerAuthenticationErrorHandler: triggering new master login"));

  Report(SecureNetworkErrorCode::AuthenticationFailed);
  // While one login waits, a further failure schedules nothing more.
  Report(SecureNetworkErrorCode::AuthenticationFailed);
  EXPECT_EQ(logins.size(), 1u);
  clock.Advance(seconds(1));
  ASSERT_EQ(logins.size(), 2u);
  EXPECT_EQ(logins[1], start + seconds(1));

  Report(SecureNetworkErrorCode::AuthenticationFailed);
  clock.Advance(seconds(1));
  EXPECT_EQ(logins.size(), 2u);
  clock.Advance(seconds(1));
  ASSERT_EQ(logins.size(), 3u);
  EXPECT_EQ(logins[2], start + seconds(3));
}

TEST_F(AuthenticationErrorHandlerTest, SuccessCancelsTheWaitingLoginAndResets)
{
  Report(SecureNetworkErrorCode::AuthenticationFailed);
  Report(SecureNetworkErrorCode::AuthenticationFailed);
  handler(boost::system::error_code());
  strand->RunAll();
  clock.Advance(seconds(10));
  EXPECT_EQ(logins.size(), 1u);
  // A fresh backoff: the next failure logs in at once.
  Report(SecureNetworkErrorCode::AuthenticationFailed);
  EXPECT_EQ(logins.size(), 2u);
  // Other errors schedule nothing.
  Report(SecureNetworkErrorCode::RevokedCertificate);
  Report(SecureNetworkErrorCode::CAMismatch);
  clock.Advance(seconds(3600));
  EXPECT_EQ(logins.size(), 2u);
}

} // namespace CertificateErrorHandlingTests
