#pragma once

// The callables a request reports through. A CONNECT-only request calls only TransferFinished.

#include <boost/optional/optional.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kxhttp
{

struct HttpRequestCallbacks
{
  // A piece of the response body: its byte count and the bytes.
  using ResponseDataCallback = std::function<void(std::size_t, const boost::shared_ptr<std::vector<uint8_t>>&)>;
  using HeadersCompleteCallback = std::function<void()>;
  // Once, when the request ends: whether it completed (transfer result 4), an in-out flag the full
  // client gives its meaning (the tunnel request passes false and reads nothing back), and the
  // error text of a failed transfer.
  using TransferFinishedCallback = std::function<void(bool, bool&, const boost::optional<std::string>&)>;

  ResponseDataCallback ResponseData;
  HeadersCompleteCallback HeadersComplete;
  TransferFinishedCallback TransferFinished;
};

} // namespace kxhttp
