#include "Core/Encryption/Handshake/ConnectionRetryStrategy.h"

#include "Core/Encryption/SecureNetwork/IRetryAction.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkErrorCode.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkTransportError.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/RoutedCommand/ErrorCategory.h"

#include <string>

namespace kxencrypt
{

namespace
{
bool IsRetryable(const boost::system::error_code& error)
{
  if (error.category() == GetSecureNetworkErrorCategory())
  {
    const int value = error.value();
    return value == 3 || value == 5 || value == 6 || value == 7;
  }
  if (error.category() == GetSecureNetworkTransportErrorCategory())
    return error.value() == 4;
  if (error.category() == kxrcmd::GetErrorCategory())
    return error.value() == kxrcmd::RCommandTimeout;
  return false;
}

std::wstring RetryErrorText(const boost::system::error_code& error)
{
  const std::string name = error.category().name();
  return std::wstring(name.begin(), name.end()) + L":" + std::to_wstring(error.value());
}
} // namespace

void ConnectionRetryStrategy(unsigned long attempt, const boost::system::error_code& error,
                             std::unique_ptr<IRetryAction>& action)
{
  if (attempt >= 3)
  {
    kxhelper::LogF(70, L"ConnectionRetryStrategy:: canceling after %1% attempts", attempt);
    return action->Cancel();
  }
  if (IsRetryable(error))
  {
    kxhelper::LogF(70, L"ConnectionRetryStrategy:: retrying after receiving error code %1%", RetryErrorText(error));
    return action->Retry();
  }
  kxhelper::LogF(70, L"ConnectionRetryStrategy:: canceling after receiving error code %1%", RetryErrorText(error));
  action->Cancel();
}

} // namespace kxencrypt
