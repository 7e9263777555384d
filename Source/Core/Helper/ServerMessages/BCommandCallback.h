#pragma once

// The reply callback of a request sent through the inter-process endpoint.

#include <functional>

namespace kxhelper
{
class BCommand;
}

namespace kxclientbase
{

struct BCommandCallback
{
  enum CallbackResult
  {
    Reply = 0,     // the answer arrived
    Timeout = 1,   // no answer within the time-out (empty command)
    Cancelled = 2, // cancelled, for example at shutdown (empty command)
  };

  using Target = std::function<void(const kxhelper::BCommand& reply, CallbackResult result)>;
};

} // namespace kxclientbase
