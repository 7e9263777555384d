#pragma once

#include "Core/Helper/Retry/RetryHandle.h"

namespace kxencrypt
{

// One request of the secure network's retry logic: two more tries, at once, after a failure
// with one of six transport-level errors.
class RetryHandleSecureNetwork : public kxhelper::RetryHandle
{
public:
  RetryHandleSecureNetwork(SendOperation sendOperation, std::uint32_t destination, const kxhelper::BCommand& command,
                           AnswerCallback answerCallback, boost::asio::io_context& ioContext);

  // Public for the retry logic and its tests: whether this failure is worth another try.
  bool ShouldRetry(const boost::system::error_code& error, const kxhelper::BCommand& answer) override;
};

} // namespace kxencrypt
