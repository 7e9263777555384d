#pragma once

// Delivers a result to a completion handler later, never inside the calling code: the handler
// runs as a job of the process-wide I/O service on any of its workers, not on the caller's strand.

#include <boost/system/error_code.hpp>

#include <functional>

namespace kxdadivor
{

using CompletionHandler = std::function<void(const boost::system::error_code&)>;

// Posts a copy of the handler and the code; an empty handler posts nothing.
void PostCompletion(const CompletionHandler& handler, const boost::system::error_code& code);
// PostCompletion for the first handler, then for the second: two jobs, in that order.
void PostCompletions(const CompletionHandler& first, const CompletionHandler& second,
                     const boost::system::error_code& code);

} // namespace kxdadivor
