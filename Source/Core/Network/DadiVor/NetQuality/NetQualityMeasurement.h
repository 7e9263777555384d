#pragma once

#include "Core/Network/DadiVor/NetQuality/INetQualityMeasurement.h"

#include <memory>

namespace kxdadivor
{

class INetQualityBCommandHandler;

// Unpacks the BCommand from each received CMD_NET_QUALITY_PING and hands it to its side of the
// measurement (a pinger or a receiver adapter). Runs on the thread that delivers the command.
class NetQualityMeasurement : public INetQualityMeasurement
{
public:
  explicit NetQualityMeasurement(std::unique_ptr<INetQualityBCommandHandler> handler);
  ~NetQualityMeasurement() override;

  void ReceiveCCommand(const kxhelper::CCommand& command) override;

private:
  std::unique_ptr<INetQualityBCommandHandler> m_Handler;
};

} // namespace kxdadivor
