#pragma once

// A participant's sender of stream data. The session-creation library gives the real one (it
// hands every command to the remote session at once); streams only call these.

#include <boost/shared_ptr.hpp>

namespace kxdadivor
{

class IRemoteSender;
class PrioritizedCommand;

class IPrioritizedSender
{
public:
  virtual ~IPrioritizedSender();

  // Calls the command's send notification (when set) and sends it with copies of its handlers;
  // drops it when the remote session has gone.
  virtual void SendCommand(const boost::shared_ptr<PrioritizedCommand>& command) = 0;
  // The remote session while it exists, else empty.
  virtual boost::shared_ptr<IRemoteSender> GetRemoteSender() const = 0;
};

} // namespace kxdadivor
