#pragma once

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace kxdadivor
{

// Tunes a socket's send buffer on platforms that offer it.
class SendBufferOptimizer
{
public:
  virtual ~SendBufferOptimizer();
  virtual void Start() = 0;
};

// Empty on this platform: there is nothing to tune.
boost::shared_ptr<SendBufferOptimizer> CreateSendBufferOptimizer(int socketHandle, int maximum);

} // namespace kxdadivor
