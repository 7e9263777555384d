#include "Core/Encryption/SecureNetwork/RetryHandleSecureNetwork.h"

#include "Core/Encryption/SecureNetwork/SecureNetworkErrorCode.h"
#include "Core/Encryption/SecureNetwork/SecureNetworkTransportError.h"
#include "Core/Helper/RoutedCommand/ErrorCategory.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace kxencrypt
{

RetryHandleSecureNetwork::RetryHandleSecureNetwork(SendOperation sendOperation, std::uint32_t destination,
                                                   const kxhelper::BCommand& command, AnswerCallback answerCallback,
                                                   boost::asio::io_context& ioContext)
  : kxhelper::RetryHandle(std::move(sendOperation), destination, command, std::move(answerCallback), 2, ioContext,
                          boost::posix_time::time_duration())
{
}

bool RetryHandleSecureNetwork::ShouldRetry(const boost::system::error_code& error, const kxhelper::BCommand&)
{
  if (error.value() == 0)
    return false;
  return error == make_error_code(SecureNetworkErrorCode::ConnectionError) ||
         error == make_error_code(SecureNetworkErrorCode::CouldNotConnect) ||
         error == make_error_code(SecureNetworkErrorCode::ConnectionReset) ||
         error == make_error_code(SecureNetworkErrorCode::ConnectionNotFound) ||
         error == make_error_code(SecureNetworkTransportError::FailedToSend) ||
         error == kxrcmd::MakeRCommandErrorCode(kxrcmd::RCommandTimeout);
}

} // namespace kxencrypt
