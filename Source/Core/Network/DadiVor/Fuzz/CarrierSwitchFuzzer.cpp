// The peer drives a session's carrier container through three commands: CMD_CARRIER_SWITCH (a
// 12-byte record, or less), CMD_UDP_FLUSHSENDBUFFER (applied to the deactivation state of the
// slot it names) and CMD_DISCONNECT_SWITCHEDTOUDP (the move to the direct UDP carrier). The
// input is a script of those commands mixed with what happens on this side: carriers coming and
// going, activations that fail, old carriers that are slow to give their state, own switch
// requests, a forced carrier type and the clock moving. Everything runs on a strand the harness
// drains and on a scripted clock, so each input repeats exactly. Checks: every switch callback
// runs at most once, a switch message is always 12 bytes over the router carrier, flush entries
// lie inside their command, and once the clock has run past the limits with nothing new coming
// in the primary slot is no longer moving.
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimerFactory.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/Carrier/Carrier.h"
#include "Core/Network/DadiVor/Carrier/CarrierContainer.h"
#include "Core/Network/DadiVor/Carrier/CarrierDeactivationState.h"
#include "Core/Network/DadiVor/Carrier/CarrierTransistioningException.h"
#include "Core/Network/DadiVor/Fuzz/FuzzInput.h"
#include "Core/Network/DadiVor/Fuzz/FuzzRemoteSession.h"
#include "Core/Network/DadiVor/Udp/Control/UdpControlCommands.h"

#include <boost/asio/error.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/make_shared.hpp>
#include <boost/system/error_code.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace CarrierSwitchFuzzerDetail
{

using kxhelper::CarrierType;

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

// Timers on a clock of whole seconds that moves only when the script says so.
class ScriptClock
{
public:
  using Handler = kxasyncwrapper::IDeadlineTimer::WaitHandler;

  uint64_t Arm(int64_t expiry, Handler handler)
  {
    const uint64_t id = ++m_NextId;
    m_Waits[id] = Wait{expiry, std::move(handler)};
    return id;
  }
  void Cancel(uint64_t id)
  {
    const auto found = m_Waits.find(id);
    if (found == m_Waits.end())
      return;
    m_Aborted.push_back(std::move(found->second.handler));
    m_Waits.erase(found);
  }
  void Advance(int64_t seconds)
  {
    m_Now += seconds;
    RunAborted();
    for (;;)
    {
      auto next = m_Waits.end();
      for (auto it = m_Waits.begin(); it != m_Waits.end(); ++it)
        if (it->second.expiry <= m_Now && (next == m_Waits.end() || it->second.expiry < next->second.expiry))
          next = it;
      if (next == m_Waits.end())
        break;
      Handler handler = std::move(next->second.handler);
      m_Waits.erase(next);
      handler(boost::system::error_code());
      RunAborted();
    }
  }
  // Drops every wait without running it (as destroying an I/O service does).
  void Clear()
  {
    m_Waits.clear();
    m_Aborted.clear();
  }
  int64_t Now() const { return m_Now; }

private:
  struct Wait
  {
    int64_t expiry = 0;
    Handler handler;
  };
  void RunAborted()
  {
    while (!m_Aborted.empty())
    {
      Handler handler = std::move(m_Aborted.front());
      m_Aborted.pop_front();
      handler(boost::asio::error::operation_aborted);
    }
  }

  int64_t m_Now = 0;
  uint64_t m_NextId = 0;
  std::map<uint64_t, Wait> m_Waits;
  std::deque<Handler> m_Aborted;
};

class ScriptTimer : public kxasyncwrapper::IDeadlineTimer
{
public:
  explicit ScriptTimer(ScriptClock& clock)
    : m_Clock(clock)
  {
  }
  ~ScriptTimer() override { Cancel(); }
  std::size_t ExpiresFromNow(const boost::posix_time::time_duration& duration) override
  {
    Cancel();
    m_Expiry = m_Clock.Now() + duration.total_seconds();
    return 0;
  }
  boost::posix_time::ptime ExpiresAt() const override { return boost::posix_time::ptime(); }
  std::size_t SetExpiresAt(const boost::posix_time::ptime&) override { return 0; }
  void AsyncWait(WaitHandler handler) override { m_Waits.push_back(m_Clock.Arm(m_Expiry, std::move(handler))); }
  std::size_t CancelNoThrow(boost::system::error_code& error) override
  {
    error = boost::system::error_code();
    Cancel();
    return 0;
  }
  void Cancel() override
  {
    for (const uint64_t id : m_Waits)
      m_Clock.Cancel(id);
    m_Waits.clear();
  }

private:
  ScriptClock& m_Clock;
  int64_t m_Expiry = 0;
  std::vector<uint64_t> m_Waits;
};

class ScriptTimerFactory : public kxasyncwrapper::IDeadlineTimerFactory
{
public:
  explicit ScriptTimerFactory(ScriptClock& clock)
    : m_Clock(clock)
  {
  }
  boost::shared_ptr<kxasyncwrapper::IDeadlineTimer> CreateSharedTimer() override
  {
    return boost::make_shared<ScriptTimer>(m_Clock);
  }
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> CreateTimer() override
  {
    return std::make_unique<ScriptTimer>(m_Clock);
  }
  boost::posix_time::ptime Now() const override { return boost::posix_time::ptime(); }

private:
  ScriptClock& m_Clock;
};

// A state that reads the peer's flush as a UDP carrier's state reads it.
class FlushReadingState : public kxdadivor::CarrierDeactivationState
{
public:
  using CarrierDeactivationState::CarrierDeactivationState;
  void ProcessRemoteDeactivationState(const kxhelper::CCommand& command, kxdadivor::IRemoteSession&) override
  {
    Check(command.type == kxhelper::CMD_UDP_FLUSHSENDBUFFER);
    kxdadivor::UdpFlushCommand flush;
    if (!kxdadivor::UdpControlCommands::ReadFlush(command.GetData(), command.length, flush))
      return;
    const unsigned char* begin = command.GetData();
    for (const kxdadivor::UdpFlushEntry& entry : flush.entries)
      Check(entry.command >= begin && entry.command + entry.length <= begin + command.length);
  }
};

class Session : public kxdadivorfuzz::FuzzRemoteSession
{
public:
  Session()
    : FuzzRemoteSession(Options())
  {
  }

  using FuzzRemoteSession::SendCmd;
  void SendCmd(const kxhelper::CCommand& command, const kxdadivor::SendHandler&, const kxdadivor::SendHandler&,
               kxhelper::CarrierType carrierType) override
  {
    Check(command.type == kxhelper::CMD_CARRIER_SWITCH && command.length == 12 && carrierType == CarrierType::Router);
    ++sent;
  }
  boost::shared_ptr<kxdadivor::ICarrier> GetCarrier(kxhelper::CarrierType type) const override
  {
    return container ? container->GetCarrier(type) : boost::shared_ptr<kxdadivor::ICarrier>();
  }
  void AddCarrier(kxhelper::CarrierType, bool) override { ++requests; }

  kxdadivor::CarrierContainer* container = nullptr;
  uint64_t sent = 0;
  uint64_t requests = 0;

private:
  static kxdadivorfuzz::FuzzSessionOptions Options()
  {
    kxdadivorfuzz::FuzzSessionOptions options;
    options.direction = kxdadivor::Dir_Outgoing;
    options.supportsEndSession = true;
    return options;
  }
};

class ScriptCarrier : public kxdadivor::Carrier
{
public:
  ScriptCarrier(const boost::shared_ptr<Session>& session, CarrierType type,
                const boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>& timers)
    : Carrier(session, &session->Strand(), timers)
    , m_CarrierType(type)
  {
  }

  void SendRawData(const boost::shared_ptr<kxdadivor::ICmdBuffer>&, Handler) override {}
  uint32_t GetType() const override { return Type_Udp; }
  kxdadivor::CarrierTransport GetCarrierProtocol() const override { return kxdadivor::CarrierTransport::UDP; }
  void StartRead() override {}
  bool SupportsReconnect() const override { return false; }
  kxhelper::CarrierType GetCarrierType() const override { return m_CarrierType; }
  kxdadivor::CarrierQueueStatistics GetQueueStatistics() const override { return {}; }
  bool KeepsSessionAlive() const override { return true; }
  bool IsTransportReady() const override { return true; }
  bool Activate() override { return activates; }
  void StopCarrier(uint32_t) override { ++ends; }
  void EndCarrier(bool, const boost::shared_ptr<kxdadivor::IConnection>&) override { ++ends; }
  void CollectDeactivationState(const DeactivationCallback& callback,
                                const boost::shared_ptr<kxdadivor::IConnection>&) override
  {
    const auto state = boost::make_shared<FlushReadingState>(m_CarrierType);
    state->SetReestablishAllowed(true);
    state->SetEndCause(1);
    if (slow)
      held.push_back([callback, state]() { callback(state); });
    else
      callback(state);
  }

  bool activates = true;
  bool slow = false;
  int ends = 0;
  std::vector<std::function<void()>> held;

protected:
  void StopTransport() override {}
  void AddSendCompletion(Handler, Handler, bool) override {}
  boost::system::error_code SendCmdHelperInternal(const CommandPtr&, Handler, Handler, bool) override { return {}; }
  void HandleAckNumber(uint32_t, uint32_t, uint16_t) override {}
  void SendCompleteQueue(bool) override { m_Sending = false; }
  void PrepareReceivedCommand(kxhelper::CCommand&, const kxdadivor::CCommandHeader&,
                              const boost::shared_ptr<kxdadivor::ICmdBuffer>&) override
  {
  }
  bool SupportsEndSessionLocally() const override { return true; }
  void FailPendingSendOperations() override {}
  bool IsSendQueueEmpty() const override { return true; }
  bool StartReconnectOutgoing(const boost::shared_ptr<kxdadivor::IConnection>&) override { return false; }
  void PrepareReconnect() override {}

private:
  const CarrierType m_CarrierType;
};

CarrierType SlotOf(uint8_t byte)
{
  return static_cast<CarrierType>(byte % 4);
}

} // namespace CarrierSwitchFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace CarrierSwitchFuzzerDetail;
  ScriptClock clock;
  const auto timers = boost::make_shared<ScriptTimerFactory>(clock);
  const auto session = boost::make_shared<Session>();
  auto container = std::make_unique<kxdadivor::CarrierContainer>(*session, timers);
  session->container = container.get();
  std::array<boost::shared_ptr<ScriptCarrier>, 4> made;
  std::vector<boost::shared_ptr<ScriptCarrier>> all;
  const auto add = [&](CarrierType type) {
    made[static_cast<size_t>(type)] = boost::make_shared<ScriptCarrier>(session, type, timers);
    all.push_back(made[static_cast<size_t>(type)]);
    container->Add(made[static_cast<size_t>(type)]);
  };
  add(CarrierType::Router);
  add(CarrierType::UdpToPartner);
  // Outcomes per switch callback: each may run once.
  std::vector<int> calls;
  const auto callback = [&calls]() {
    calls.push_back(0);
    const size_t index = calls.size() - 1;
    return [&calls, index](bool) { Check(++calls[index] == 1); };
  };

  kxdadivorfuzz::FuzzInput script(data, size);
  while (!script.Empty())
  {
    const uint8_t op = script.Byte();
    switch (op % 12)
    {
    case 0: // the peer's switch message, possibly short
    {
      const std::vector<uint8_t> record = script.Bytes(op / 12 % 2 ? 12 : script.Byte() % 13);
      container->ProcessCarrierSwitch(record.data(), record.size());
      break;
    }
    case 1: // the peer's flush for a slot
    {
      const CarrierType type = static_cast<CarrierType>(static_cast<int8_t>(script.Byte()));
      const std::vector<uint8_t> payload = script.Bytes(script.Byte());
      container->ProcessRemoteDeactivationState(
          kxhelper::CCommand(kxhelper::CMD_UDP_FLUSHSENDBUFFER, payload.data(), payload.size()), type);
      break;
    }
    case 2: // the peer's CMD_DISCONNECT_SWITCHEDTOUDP, as the legacy activator applies it
      session->Strand().Post([&container, op]() { container->ProcessDisconnectSwitchToUDP(op & 0x80); });
      break;
    case 3:
      add(SlotOf(script.Byte()));
      break;
    case 4:
    {
      const CarrierType type = SlotOf(script.Byte());
      const auto state = boost::make_shared<FlushReadingState>(type);
      state->SetReestablishAllowed(true);
      state->SetEndCause(script.Byte() % 3);
      session->Strand().Post([&container, type, state]() {
        container->Remove(type, state, [](const boost::shared_ptr<kxdadivor::ICarrier>&) {});
      });
      break;
    }
    case 5:
      container->SwitchCarrier(SlotOf(script.Byte()), callback());
      break;
    case 6:
    {
      const CarrierType type = SlotOf(script.Byte());
      session->Strand().Post([&container, type, done = callback()]() { container->SetPrimaryCarrier(type, done); });
      break;
    }
    case 7:
      container->ForceCarrier(SlotOf(script.Byte()), callback(), nullptr);
      break;
    case 8:
      clock.Advance(script.Byte());
      break;
    case 9: // this side's carriers: activation, slowness, held states delivered
    {
      const uint8_t flags = script.Byte();
      if (const boost::shared_ptr<ScriptCarrier>& carrier = made[flags % 4])
      {
        carrier->activates = (flags & 4) == 0;
        carrier->slow = (flags & 8) != 0;
        if (flags & 16)
        {
          std::vector<std::function<void()>> held;
          held.swap(carrier->held);
          for (const std::function<void()>& deliver : held)
            session->Strand().Post(std::function<void()>(deliver));
        }
      }
      break;
    }
    case 10:
      container->SetForcedCarrierType(SlotOf(script.Byte()));
      break;
    case 11:
      try
      {
        container->SelectCarrier(static_cast<CarrierType>(1000 + script.Byte() % 6));
      }
      catch (const kxdadivor::CarrierTransistioningException&)
      {
      }
      break;
    }
    session->Strand().Drain();
  }

  // Nothing new comes in: the limits end every move, whatever the carriers hold back.
  for (int round = 0; round < 4; ++round)
  {
    clock.Advance(11);
    session->Strand().Drain();
  }
  Check(container->GetPrimaryCarrierType() != CarrierType::Transitioning);

  container->Shutdown();
  session->Strand().Drain();
  clock.Advance(0);
  session->Strand().Drain();
  session->Strand().Close();
  clock.Clear();
  // States never delivered hold their move's carriers.
  for (const boost::shared_ptr<ScriptCarrier>& carrier : all)
    carrier->held.clear();
  session->container = nullptr;
  container.reset();
  return 0;
}
