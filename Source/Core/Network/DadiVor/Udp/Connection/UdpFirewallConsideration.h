#pragma once

// A hook object of a UDP connection, started when hole punching begins and stopped with the
// connection's timers. Both hooks do nothing here; the hole-punching connection installs its own.

#include <boost/enable_shared_from_this.hpp>
#include <boost/noncopyable.hpp>

namespace kxdadivor
{

class UdpFirewallConsideration : public boost::enable_shared_from_this<UdpFirewallConsideration>,
                                 private boost::noncopyable
{
public:
  virtual ~UdpFirewallConsideration();

  virtual void Start();
  virtual void Stop();
};

} // namespace kxdadivor
