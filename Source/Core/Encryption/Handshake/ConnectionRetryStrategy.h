#pragma once

#include <boost/system/error_code.hpp>

#include <memory>

namespace kxencrypt
{

class IRetryAction;

// For the retry transport of the certificate manager: retries connection errors and routed
// time-outs on the first two failures, cancels everything else and every third failure.
void ConnectionRetryStrategy(unsigned long attempt, const boost::system::error_code& error,
                             std::unique_ptr<IRetryAction>& action);

} // namespace kxencrypt
