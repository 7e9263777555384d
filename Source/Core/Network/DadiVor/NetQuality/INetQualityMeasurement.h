#pragma once

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

// One network-quality measurement with one peer; it ends when its owner destroys it.
class INetQualityMeasurement
{
public:
  virtual ~INetQualityMeasurement();

  // Every CMD_NET_QUALITY_PING received from the peer.
  virtual void ReceiveCCommand(const kxhelper::CCommand& command) = 0;
};

} // namespace kxdadivor
