// The keep-alive server speaks to the keep-alive command handler: route-to-client records,
// buddy commands with router pongs (or anything else), identifications, the router's own pong,
// and the handler's timers firing. The first byte chooses whether the ping-timeout callback is
// set. Checks: a route-to-client record counts as received exactly when its data is its
// announced length plus 8 bytes, and every CMD_BUDDY the handler sends is a router ping of this
// client.
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimerFactory.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/RoutedCommand/CRCmdAck.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Network/DadiVor/Fuzz/FuzzInput.h"
#include "Core/Network/DadiVor/Fuzz/FuzzRemoteSession.h"
#include "Core/Network/DadiVor/KeepAlive/CProcessCommandHandlerKeepAlive.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"
#include "Core/Network/DadiVor/RemoteSession/ReceivedRouterBCmd.h"
#include "Core/Network/DadiVor/Statistics/CAsioStatistics.h"
#include "Core/Network/DadiVor/Tcp/ConnectResult.h"

#include <boost/asio/error.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/make_shared.hpp>
#include <boost/system/error_code.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace KeepAliveCommandHandlerFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

// Keeps its last wait; the script fires it.
class ScriptedTimer : public kxasyncwrapper::IDeadlineTimer
{
public:
  std::size_t ExpiresFromNow(const boost::posix_time::time_duration&) override { return Drop(); }
  boost::posix_time::ptime ExpiresAt() const override { return {}; }
  std::size_t SetExpiresAt(const boost::posix_time::ptime&) override { return Drop(); }
  void AsyncWait(WaitHandler handler) override { m_Handler = std::move(handler); }
  std::size_t CancelNoThrow(boost::system::error_code& error) override
  {
    error = boost::system::error_code();
    return Drop();
  }
  void Cancel() override { Drop(); }
  void Fire()
  {
    WaitHandler handler = std::move(m_Handler);
    m_Handler = WaitHandler();
    if (handler)
      handler(boost::system::error_code());
  }

private:
  std::size_t Drop()
  {
    // A cancelled wait completes with "aborted", as asio's does.
    WaitHandler handler = std::move(m_Handler);
    m_Handler = WaitHandler();
    if (!handler)
      return 0;
    handler(boost::asio::error::operation_aborted);
    return 1;
  }
  WaitHandler m_Handler;
};

class ScriptedTimerFactory : public kxasyncwrapper::IDeadlineTimerFactory
{
public:
  boost::shared_ptr<kxasyncwrapper::IDeadlineTimer> CreateSharedTimer() override
  {
    return boost::shared_ptr<kxasyncwrapper::IDeadlineTimer>(CreateTimer());
  }
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> CreateTimer() override
  {
    auto timer = std::make_unique<ScriptedTimer>();
    timers.push_back(timer.get());
    return timer;
  }
  boost::posix_time::ptime Now() const override { return boost::posix_time::ptime(boost::gregorian::date(2024, 1, 1)); }
  // In creation order: the router-ping timer, then the initialize timer.
  std::vector<ScriptedTimer*> timers;
};

kxdadivorfuzz::FuzzSessionOptions SessionOptions()
{
  kxdadivorfuzz::FuzzSessionOptions options;
  options.direction = kxdadivor::Dir_Outgoing;
  options.supportsEndSession = true;
  options.clientID = 777;
  options.sessionType = kxdadivor::SessionType_MainKeepAliveConnection;
  options.inPlace = true;
  return options;
}

class Session : public kxdadivorfuzz::FuzzRemoteSession
{
public:
  Session()
    : FuzzRemoteSession(SessionOptions())
  {
  }

  using FuzzRemoteSession::SendCmd;
  void SendCmd(const kxhelper::CCommand& command, const kxdadivor::SendHandler&, const kxdadivor::SendHandler&,
               kxhelper::CarrierType) override
  {
    if (command.type == kxhelper::CMD_BUDDY)
    {
      Check(command.length > 24);
      kxhelper::BCommand ping;
      ping.Deserialize(command.GetData() + 24, command.length - 24);
      Check(ping.GetCommandType() == 35 && ping.GetCommandClass() == 3 && ping.GetParamUInt(1).second == 1);
    }
  }
  bool IsRouterCarrierEnding() const override { return false; }
};

void Receive(kxdadivor::CProcessCommandHandlerKeepAlive& handler, uint16_t type,
             const std::vector<unsigned char>& bytes)
{
  handler.ProcessGatewayCommand(kxhelper::CCommand(type, bytes.data(), bytes.size()), kxhelper::CarrierType::Router,
                                kxdadivor::IProcessCommandHandler::NoAck);
}

} // namespace KeepAliveCommandHandlerFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace KeepAliveCommandHandlerFuzzerDetail;
  static const bool statisticsInstalled = [] {
    kxdadivor::SetAsioStatistics(boost::make_shared<kxdadivor::CAsioStatistics>());
    return true;
  }();
  (void)statisticsInstalled;
  const boost::shared_ptr<kxdadivor::CAsioStatistics> statistics = kxdadivor::GetAsioStatistics();

  kxdadivorfuzz::FuzzInput input(data, size);
  const bool withPingCallback = input.Byte() & 1;
  const auto session = boost::make_shared<Session>();
  const auto timers = boost::make_shared<ScriptedTimerFactory>();
  auto ignore = [](const boost::shared_ptr<kxdadivor::IRemoteSession>&) {};
  kxdadivor::CProcessCommandHandlerKeepAlive handler(
      *session, ignore, ignore, ignore,
      withPingCallback ? kxdadivor::CProcessCommandHandlerKeepAlive::SessionCallback(ignore)
                       : kxdadivor::CProcessCommandHandlerKeepAlive::SessionCallback(),
      ignore, timers);
  Check(timers->timers.size() == 2);

  for (int steps = 0; steps < 64 && !input.Empty(); ++steps)
  {
    switch (input.Byte() % 8)
    {
    case 0:
    {
      const std::vector<unsigned char> record = input.Bytes(input.U16() % 512);
      const bool valid =
          record.size() >= 8 && record.size() == 8u + kxhelper::LittleEndian::Read<uint16_t>(record.data() + 6);
      const uint64_t before = statistics->GetCounter(9);
      Receive(handler, kxhelper::CMD_ROUTE_CMD_TO_CLIENT, record);
      Check(statistics->GetCounter(9) == before + (valid ? 1 : 0));
      break;
    }
    case 1:
      Receive(handler, input.Byte() & 1 ? kxhelper::CMD_BUDDY : kxhelper::CMD_BUDDY_ENCRYPTED,
              input.Bytes(input.U16() % 1024));
      break;
    case 2:
    {
      // A pong as the server builds it, with a kind and hops from the input.
      kxhelper::BCommand pong(35);
      pong.SetCommandClass(3);
      pong.AddParamUInt(1, input.Byte() % 4);
      std::vector<uint32_t> hops(input.Byte() % 8);
      for (uint32_t& hop : hops)
        hop = input.U32();
      pong.AddParamVectorOfUInt(4, hops);
      const kxhelper::ByteArrayTuple bytes = pong.Serialize();
      Receive(handler, kxhelper::CMD_BUDDY,
              std::vector<unsigned char>(bytes.get<1>().get(), bytes.get<1>().get() + bytes.get<0>()));
      break;
    }
    case 3:
      Receive(handler, kxhelper::CMD_IDENTIFY, input.Bytes(input.Byte() % 40));
      break;
    case 4:
      timers->timers[input.Byte() & 1]->Fire();
      break;
    case 5:
    {
      kxdadivor::ReceivedRouterBCmd record;
      record.SenderID = input.U32();
      if (input.Byte() & 1)
        record.Ack = kxhelper::CRCmdAck::MakeAck({});
      handler.RCmdPingRouterResponse(record);
      break;
    }
    case 6:
      handler.HandleKeepAliveConnect(
          input.Byte() & 1 ? kxdadivor::ConnectResult::Connected : kxdadivor::ConnectResult::Failed, session);
      break;
    default:
      Receive(handler, kxhelper::CMD_TIMEOUT, {});
      break;
    }
  }
  handler.CancelTimers();
  return 0;
}
