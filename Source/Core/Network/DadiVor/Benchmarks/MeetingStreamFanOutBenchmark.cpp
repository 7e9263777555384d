// A meeting stream fanning one 64 KiB data command out to 50 subscribers, beside the cost of
// giving each subscriber its own copy (50 memcpy of the payload). The stream builds one shared
// prioritized command per incoming command, so the fan-out should cost about one copy, not 50.
// Bytes per second count 64 KiB per subscriber in both, so they compare directly.
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/Participant/DataStream.h"
#include "Core/Network/DadiVor/Meeting/IPrioritizedSender.h"
#include "Core/Network/DadiVor/Meeting/PrioritizedCommand.h"
#include "Core/Network/DadiVor/Meeting/PrioritizedCommandFactory.h"
#include "Core/Network/DadiVor/Meeting/RegularStream.h"
#include "Core/Network/DadiVor/Meeting/StreamSubscriberFactory.h"
#include "Core/Network/DadiVor/RemoteSession/IRemoteSession.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <cstring>
#include <vector>

namespace MeetingStreamFanOutBenchmarkDetail
{

constexpr size_t PayloadSize = 64 * 1024;
constexpr int Subscribers = 50;

class Source : public kxdadivor::IRemoteSender
{
public:
  void SendCmd(const kxhelper::CCommand&, const kxdadivor::SendHandler&, const kxdadivor::SendHandler&,
               kxhelper::CarrierType) override
  {
  }
  uint64_t GetRemoteSessionNumber() const override { return 1; }
};

// Takes the shared command as a send queue would: it keeps a reference, copies nothing.
class Sender : public kxdadivor::IPrioritizedSender
{
public:
  void SendCommand(const boost::shared_ptr<kxdadivor::PrioritizedCommand>& command) override
  {
    last = command;
    benchmark::DoNotOptimize(command->command.GetData());
  }
  boost::shared_ptr<kxdadivor::IRemoteSender> GetRemoteSender() const override { return nullptr; }
  boost::shared_ptr<kxdadivor::PrioritizedCommand> last;
};

kxhelper::CCommand MakeData()
{
  std::vector<unsigned char> payload(PayloadSize, 0x5A);
  const uint16_t header[2] = {12, 0};
  std::memcpy(payload.data(), header, sizeof(header));
  return kxhelper::CCommand(107, payload.data(), payload.size());
}

void BM_FanOut(benchmark::State& state)
{
  const auto source = boost::make_shared<Source>();
  kxhelper::DataStream description;
  description.streamId = 1;
  kxdadivor::RegularStream stream(source, description, std::make_unique<kxdadivor::StreamSubscriberFactory>(),
                                  boost::make_shared<kxdadivor::PrioritizedCommandFactory>());
  std::vector<boost::shared_ptr<Sender>> senders;
  for (int i = 0; i < Subscribers; ++i)
  {
    senders.push_back(boost::make_shared<Sender>());
    stream.AddSubscriber(senders.back(), kxhelper::ParticipantIdentifier(uint32_t(i + 2), -1),
                         kxhelper::ParticipantIdentifier(), false);
  }
  const kxhelper::CCommand data = MakeData();
  for (auto _ : state)
  {
    stream.HandleIncomingCommand(data, nullptr, nullptr);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * Subscribers * PayloadSize);
}

void BM_Memcpy50(benchmark::State& state)
{
  const kxhelper::CCommand data = MakeData();
  std::vector<std::vector<unsigned char>> copies(Subscribers, std::vector<unsigned char>(PayloadSize));
  for (auto _ : state)
  {
    for (auto& copy : copies)
    {
      std::memcpy(copy.data(), data.GetData(), PayloadSize);
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * Subscribers * PayloadSize);
}

BENCHMARK(BM_FanOut);
BENCHMARK(BM_Memcpy50);

} // namespace MeetingStreamFanOutBenchmarkDetail
