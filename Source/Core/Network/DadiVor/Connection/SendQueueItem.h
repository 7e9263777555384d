#pragma once

#include <boost/shared_ptr.hpp>

#include <functional>
#include <vector>

namespace boost
{
namespace system
{
class error_code;
}
} // namespace boost

namespace kxdadivor
{

class ICmdBuffer;

using SendCallback = std::function<void(const boost::system::error_code&)>;
using SendCallbacks = std::vector<SendCallback>;

// One element of a send queue. Without a buffer it is a marker: it carries no bytes and only
// completes, in queue order, after everything queued before it. Each callback runs exactly once,
// in vector order, with success when written or with the error that discarded it.
struct SendQueueItem
{
  boost::shared_ptr<ICmdBuffer> Buffer;
  SendCallbacks Callbacks;

  bool IsMarker() const { return !Buffer; }
  // Calls every callback that is set with the code.
  void Complete(const boost::system::error_code& error) const;
};

} // namespace kxdadivor
