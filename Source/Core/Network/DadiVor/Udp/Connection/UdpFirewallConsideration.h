#pragma once

// A hook of a UDP connection around the time its path is set up; does nothing here. The
// hole-punching connection installs its own through the emerging connection.

#include <boost/core/noncopyable.hpp>
#include <boost/enable_shared_from_this.hpp>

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
