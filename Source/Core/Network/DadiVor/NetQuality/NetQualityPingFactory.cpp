#include "Core/Network/DadiVor/NetQuality/NetQualityPingFactory.h"

#include "Core/Helper/AsyncWrapper/IDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/RecurringTimerFactory.h"
#include "Core/Helper/Stopwatch/IMicroTimer.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityPingReceiver.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityPingReceiverBCommand.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityPinger.h"
#include "Core/Network/DadiVor/NetQuality/NetQualityPingerBCommand.h"

#include <boost/make_shared.hpp>

namespace kxdadivor
{

NetQualityPingFactory::NetQualityPingFactory()
  : NetQualityPingFactory(nullptr, MicroTimerSource())
{
}

NetQualityPingFactory::NetQualityPingFactory(
    boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> deadlineTimerFactory, MicroTimerSource timerSource)
  : m_DeadlineTimerFactory(std::move(deadlineTimerFactory))
  , m_TimerSource(OrDefaultMicroTimerSource(std::move(timerSource)))
{
}

NetQualityPingFactory::~NetQualityPingFactory() = default;

std::unique_ptr<NetQualityPingerBCommand> NetQualityPingFactory::CreatePingerBCommand(BCommandSendFunction send)
{
  return std::make_unique<NetQualityPingerBCommand>(std::move(send), CreatePinger());
}

std::unique_ptr<NetQualityPingReceiverBCommand> NetQualityPingFactory::CreateReceiverBCommand(BCommandSendFunction send)
{
  return std::make_unique<NetQualityPingReceiverBCommand>(std::move(send), CreateReceiver());
}

kxstd::nn<boost::shared_ptr<INetQualityPinger>> NetQualityPingFactory::CreatePinger()
{
  std::unique_ptr<kxasyncwrapper::IRecurringTimerFactory> timers =
      m_DeadlineTimerFactory ? std::make_unique<kxasyncwrapper::RecurringTimerFactory>(m_DeadlineTimerFactory)
                             : std::make_unique<kxasyncwrapper::RecurringTimerFactory>();
  return kxstd::nn<boost::shared_ptr<INetQualityPinger>>(
      boost::make_shared<NetQualityPinger>(m_TimerSource(), std::move(timers)));
}

std::unique_ptr<INetQualityPingReceiver> NetQualityPingFactory::CreateReceiver()
{
  return std::make_unique<NetQualityPingReceiver>(m_TimerSource());
}

} // namespace kxdadivor
