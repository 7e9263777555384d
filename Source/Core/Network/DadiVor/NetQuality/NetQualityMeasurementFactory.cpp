#include "Core/Network/DadiVor/NetQuality/NetQualityMeasurementFactory.h"

#include "Core/Helper/AsyncWrapper/IDeadlineTimerFactory.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityMeasurement.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityPingFactory.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityPingReceiverBCommand.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityPingerBCommand.h"

namespace kxdadivor
{

NetQualityMeasurementFactory::NetQualityMeasurementFactory() = default;

NetQualityMeasurementFactory::NetQualityMeasurementFactory(
    boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> deadlineTimerFactory, MicroTimerSource timerSource)
  : m_DeadlineTimerFactory(std::move(deadlineTimerFactory))
  , m_TimerSource(std::move(timerSource))
{
}

NetQualityMeasurementFactory::~NetQualityMeasurementFactory() = default;

std::unique_ptr<INetQualityMeasurement> NetQualityMeasurementFactory::CreatePingerMeasurement(
    INetQualityPinger::ResultCallback resultCallback, uint32_t pingCount,
    const boost::posix_time::time_duration& interval, CCommandSendFunction send)
{
  NetQualityPingFactory pings(m_DeadlineTimerFactory, m_TimerSource);
  std::unique_ptr<NetQualityPingerBCommand> pinger = pings.CreatePingerBCommand(MakeBCommandCallback(std::move(send)));
  pinger->StartPinging(std::move(resultCallback), pingCount, interval);
  return std::make_unique<NetQualityMeasurement>(std::move(pinger));
}

std::unique_ptr<INetQualityMeasurement>
NetQualityMeasurementFactory::CreateReceiverMeasurement(CCommandSendFunction send)
{
  NetQualityPingFactory pings(m_DeadlineTimerFactory, m_TimerSource);
  return std::make_unique<NetQualityMeasurement>(pings.CreateReceiverBCommand(MakeBCommandCallback(std::move(send))));
}

} // namespace kxdadivor
