#include "Core/Network/DadiVor/PostCompletion.h"

#include "Core/Helper/AsyncWrapper/DefaultIOService.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

namespace kxdadivor
{

void PostCompletion(const CompletionHandler& handler, const boost::system::error_code& code)
{
  if (!handler)
    return;
  boost::asio::post(kxasyncwrapper::GetDefaultIOService(), [handler, code]() { handler(code); });
}

void PostCompletions(const CompletionHandler& first, const CompletionHandler& second,
                     const boost::system::error_code& code)
{
  PostCompletion(first, code);
  PostCompletion(second, code);
}

} // namespace kxdadivor
