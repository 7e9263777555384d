#pragma once

// Where a UDP connection gets its command buffers: send buffers holding one serialised framed
// command, receive buffers of the large class. The numbered (PLC) factory with its pool comes
// with the UDP connection; this is the face its users see.

#include <boost/shared_ptr.hpp>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class IUdpCmdBuffer;

class UdpCmdBufferFactory
{
public:
  virtual ~UdpCmdBufferFactory();

  virtual boost::shared_ptr<IUdpCmdBuffer> MakeBuffer(const kxhelper::CCommand& command) = 0;
  virtual boost::shared_ptr<IUdpCmdBuffer> MakeReceiveBuffer() = 0;
};

} // namespace kxdadivor
