// Every received command goes through the session's ProcessCommand to its handler: the type
// routing of the session, then the handler's command-type dispatch, then the handler's operation.
// Small commands of a few kinds dispatched that way, beside one plain virtual call per command
// (the least any dispatch can cost); the ratio is reported as "ratio" in the dispatch run and
// should stay under 3.
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Network/DadiVor/RemoteSession/IProcessCommandHandler.h"
#include "Core/Network/DadiVor/Tests/FakeRemoteSession.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <chrono>
#include <vector>

namespace ProcessCommandHandlerBenchmarkDetail
{

// A handler that does the least with the commands it takes.
class CountingHandler : public kxdadivor::IProcessCommandHandler
{
public:
  using IProcessCommandHandler::IProcessCommandHandler;
  void CmdOk(const kxhelper::CCommand& command) override { bytes += command.length; }
  void CmdMeetingControl(const kxhelper::CCommand& command) override { bytes += command.length; }
  void CmdCongestionControl(const kxhelper::CCommand& command) override { bytes += command.length; }
  void CmdDataStream(const kxhelper::CCommand& command, kxhelper::CarrierType) override { bytes += command.length; }
  uint64_t bytes = 0;
};

// The session as the carriers see it: ProcessCommand routes to the handler.
class DispatchingSession : public DadiVorTests::FakeRemoteSession
{
public:
  DispatchingSession()
    : m_Handler(*this)
  {
  }
  void ProcessCommand(const kxhelper::CCommand& command, kxhelper::CarrierType carrierType) override
  {
    kxdadivor::DispatchReceivedCommand(m_Handler, command, carrierType);
  }
  CountingHandler m_Handler;
};

// The plain counterpart: one virtual call per command.
class ISink
{
public:
  virtual ~ISink() = default;
  virtual void Take(const kxhelper::CCommand& command, kxhelper::CarrierType carrierType) = 0;
};

class CountingSink : public ISink
{
public:
  void Take(const kxhelper::CCommand& command, kxhelper::CarrierType) override { bytes += command.length; }
  uint64_t bytes = 0;
};

std::vector<kxhelper::CCommand> SmallCommands()
{
  const unsigned char payload[32] = {};
  std::vector<kxhelper::CCommand> commands;
  for (uint16_t type :
       {kxhelper::CMD_OK, kxhelper::CMD_MEETING_CONTROL, kxhelper::CMD_DATA_STREAM, kxhelper::CMD_CONGESTION_CONTROL})
    commands.emplace_back(type, payload, sizeof(payload));
  return commands;
}

double& PlainNanoseconds()
{
  static double nanoseconds = 0;
  return nanoseconds;
}

template <typename Call>
double NanosecondsPerCommand(benchmark::State& state, Call call)
{
  const std::vector<kxhelper::CCommand> commands = SmallCommands();
  uint64_t count = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state)
  {
    for (const kxhelper::CCommand& command : commands)
      call(command);
    count += commands.size();
  }
  const double elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  state.SetItemsProcessed(static_cast<int64_t>(count));
  return count == 0 ? 0 : elapsed / static_cast<double>(count);
}

void BM_PlainVirtualCall(benchmark::State& state)
{
  CountingSink sink;
  ISink* target = &sink;
  benchmark::DoNotOptimize(target);
  PlainNanoseconds() = NanosecondsPerCommand(
      state, [target](const kxhelper::CCommand& command) { target->Take(command, kxhelper::CarrierType::Router); });
  benchmark::DoNotOptimize(sink.bytes);
}

void BM_ProcessCommandToHandler(benchmark::State& state)
{
  const auto session = boost::make_shared<DispatchingSession>();
  kxdadivor::IRemoteSession* target = session.get();
  benchmark::DoNotOptimize(target);
  const double nanoseconds = NanosecondsPerCommand(state, [target](const kxhelper::CCommand& command) {
    target->ProcessCommand(command, kxhelper::CarrierType::Router);
  });
  benchmark::DoNotOptimize(session->m_Handler.bytes);
  if (PlainNanoseconds() > 0)
    state.counters["ratio"] = nanoseconds / PlainNanoseconds();
}

BENCHMARK(BM_PlainVirtualCall);
BENCHMARK(BM_ProcessCommandToHandler);

} // namespace ProcessCommandHandlerBenchmarkDetail
