#pragma once

// Sends one meeting command to every participant of a meeting but one.

#include <boost/shared_ptr.hpp>

namespace kxhelper
{
class BCommand;
class CCommand;
} // namespace kxhelper

namespace kxdadivor
{

class IRemoteSender;

class IBroadcaster
{
public:
  virtual ~IBroadcaster();

  virtual void BroadcastCCommand(const kxhelper::CCommand& command,
                                 const boost::shared_ptr<IRemoteSender>& excluded) = 0;
  virtual void Broadcast(const kxhelper::BCommand& command, const boost::shared_ptr<IRemoteSender>& excluded) = 0;
};

} // namespace kxdadivor
