// Bytes that the configuration traffic and the settings exchange take from other processes and
// from the configuration provider: hub commands, provider answers and pushes, serialized decision
// values and response entries, settings commands and inter-process settings containers. Each
// input goes through the readers directly and through a whole controller and handler, whose
// fake provider answers every request with the input.
#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/IIOService.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Configuration/ConfigurationController.h"
#include "Core/Helper/Configuration/ConfigurationControllerImpl.h"
#include "Core/Helper/Configuration/ConfigurationIPCCommandHandler.h"
#include "Core/Helper/Configuration/IConfigurationSecureNetwork.h"
#include "Core/Helper/Configuration/SecureNetworkData.h"
#include "Core/Helper/Settings/Settings.h"
#include "Core/Helper/Settings/SettingsIPCContainer.h"

#include <boost/make_shared.hpp>
#include <boost/signals2/signal.hpp>
#include <boost/system/error_code.hpp>
#include <boost/uuid/nil_generator.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>

namespace ConfigurationCommandFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

// Timers that never expire: a fuzz input never waits out a time-out.
class StillTimer : public kxasyncwrapper::IDeadlineTimer
{
public:
  std::size_t ExpiresFromNow(const boost::posix_time::time_duration&) override { return Drop(); }
  boost::posix_time::ptime ExpiresAt() const override { return boost::posix_time::ptime(); }
  std::size_t SetExpiresAt(const boost::posix_time::ptime&) override { return Drop(); }
  void AsyncWait(WaitHandler handler) override { m_Handler = std::move(handler); }
  std::size_t CancelNoThrow(boost::system::error_code& error) override
  {
    error = boost::system::error_code();
    return Drop();
  }
  void Cancel() override { Drop(); }

private:
  std::size_t Drop()
  {
    const std::size_t dropped = m_Handler ? 1 : 0;
    m_Handler = nullptr;
    return dropped;
  }
  WaitHandler m_Handler;
};

class StillTimerFactory : public kxasyncwrapper::IDeadlineTimerFactory
{
public:
  boost::shared_ptr<kxasyncwrapper::IDeadlineTimer> CreateSharedTimer() override
  {
    return boost::make_shared<StillTimer>();
  }
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> CreateTimer() override { return std::make_unique<StillTimer>(); }
  boost::posix_time::ptime Now() const override { return boost::posix_time::ptime(); }
};

class QueueIOService : public kxasyncwrapper::IIOService
{
public:
  void Post(std::function<void()>&& handler) override { m_Queue.push_back(std::move(handler)); }
  void PostCopy(const std::function<void()>& handler) override { m_Queue.push_back(handler); }
  void RunAll()
  {
    // Bounded: an answer may ask again, but never without end.
    for (int ran = 0; ran < 1000 && !m_Queue.empty(); ++ran)
    {
      std::function<void()> next = std::move(m_Queue.front());
      m_Queue.pop_front();
      next();
    }
    m_Queue.clear();
  }

private:
  std::deque<std::function<void()>> m_Queue;
};

// Registers successfully and answers every configuration request with the input.
class AnsweringNetwork : public kxconfiguration::IConfigurationSecureNetwork
{
public:
  explicit AnsweringNetwork(const kxhelper::BCommand& answer)
    : m_Answer(answer)
  {
  }

  void SendToProvider(uint32_t providerId, const kxhelper::BCommand&, const ProviderReplyCallback& reply) override
  {
    reply(boost::system::error_code(), providerId == 30 ? m_Answer : kxhelper::BCommand());
  }
  boost::signals2::connection SubscribeCommandClass(uint8_t, const CommandClassReceiver& receiver) override
  {
    return m_Pushes.connect(receiver);
  }
  void Push(const kxconfiguration::SecureNetworkData& data) { m_Pushes(data); }

private:
  kxhelper::BCommand m_Answer;
  boost::signals2::signal<void(const kxconfiguration::SecureNetworkData&)> m_Pushes;
};

kxhelper::ByteArrayTuple IntDecision()
{
  kxhelper::BCommand value(1);
  value.AddParamUInt(4, 1);
  value.AddParamInt(6, 1);
  value.AddParamInt(5, 1);
  return value.Serialize();
}

void ReadDirectly(const kxhelper::ByteArrayTuple& bytes, const kxhelper::BCommand& command)
{
  using Impl = kxconfiguration::ConfigurationControllerImpl;
  const auto entries = Impl::ReadSuccessfulResponse(command);
  if (entries)
    Check(Impl::ParseConfigurationEntries(*entries).size() <= entries->size());
  Check(Impl::ParseConfigurationEntries({bytes}).size() <= 1);

  kxconfiguration::DecisionDataMap decisions;
  Impl::UpdateDataInContainer(decisions, {bytes});
  Impl::UpdateDataInContainer(decisions, command.GetParamVectorOfByteArray(4).second);
  Check(decisions.size() <= 1 + command.GetParamVectorOfByteArray(4).second.size());
  kxconfiguration::ConfigurationController::MakeParameterList(decisions, {});
}

void RunThroughController(const kxhelper::BCommand& command)
{
  using kxconfiguration::ConfigurationController;
  auto network = std::make_shared<AnsweringNetwork>(command);
  auto io = boost::make_shared<QueueIOService>();
  ConfigurationController::Create(network, boost::make_shared<StillTimerFactory>(), io);
  ConfigurationController::Start();
  {
    kxconfiguration::ConfigurationIPCCommandHandler handler;
    handler.SetCommandSenders([](const kxhelper::BCommand&, uint32_t, uint32_t) { return true; },
                              [](const kxhelper::BCommand&) {});
    ConfigurationController::SetDecisionData(std::nullopt, {IntDecision()});
    ConfigurationController::SetProviderRegistration(true);
    kxhelper::BCommand registration(110);
    registration.AddParamInt(1, 4);
    registration.AddParamUInt(4, 1);
    handler.HandleDirectCommand(registration);
    io->RunAll();

    handler.HandleNetworkIPCCommand(command, {1, 2});
    io->RunAll();
    handler.HandleDirectCommand(command);
    io->RunAll();
    network->Push(kxconfiguration::SecureNetworkData{command, nullptr});
    io->RunAll();
    handler.HandleProcessDisconnect(1, 2);
  }
  ConfigurationController::Stop();
  io->RunAll();
}

void ReadSettings(const kxhelper::ByteArrayTuple& bytes, const kxhelper::BCommand& command)
{
  static kxhelper::Settings settings(L"fuzz", 1);
  for (const kxhelper::SettingsIPCContainer& container :
       {kxhelper::SettingsIPCContainer::FromByteArray(bytes), kxhelper::SettingsIPCContainer::FromBCommand(command)})
  {
    if (!container.IsEmpty())
    {
      // What was read writes a container that reads back to the same bytes (compared as bytes:
      // a NaN never equals itself as a setting).
      const kxhelper::ByteArrayTuple written = container.Serialize();
      const kxhelper::ByteArrayTuple rewritten = kxhelper::SettingsIPCContainer::FromByteArray(written).Serialize();
      Check(written.get<0>() == rewritten.get<0>() &&
            std::memcmp(written.get<1>().get(), rewritten.get<1>().get(), written.get<0>()) == 0);
    }
    settings.ReceivedSetPropertyContainer(container);
  }
  settings.SetFromBCommand(command);
}

} // namespace ConfigurationCommandFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const kxhelper::ByteArrayTuple bytes = kxhelper::MakeByteArrayTuple(data, size);
  const kxhelper::BCommand command = kxhelper::BCommand::FromByteArray(bytes);
  ConfigurationCommandFuzzerDetail::ReadDirectly(bytes, command);
  ConfigurationCommandFuzzerDetail::RunThroughController(command);
  ConfigurationCommandFuzzerDetail::ReadSettings(bytes, command);
  return 0;
}
