// Throughput of the binary command's byte form next to a plain memcpy of the same bytes:
// a small control command (type, class, five small parameters) and a 64 KiB payload command.
// Bytes per second are reported for each, so the ratio to memcpy reads off directly.
#include "Core/Helper/BCommand/BCommand.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace BCommandBenchmarkDetail
{

constexpr size_t PayloadSize = 64 * 1024;

const std::vector<unsigned char>& Payload()
{
  static const std::vector<unsigned char> payload = [] {
    std::vector<unsigned char> bytes(PayloadSize);
    for (size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<unsigned char>(i * 31 + 7);
    return bytes;
  }();
  return payload;
}

kxhelper::BCommand ControlCommand()
{
  kxhelper::BCommand command(12);
  command.SetCommandClass(4);
  command.AddParamUInt(1, 123456);
  command.AddParamBool(2, true);
  command.AddParamUTF8(3, "control");
  command.AddParamINT64(4, -42);
  command.AddParamUInt(255, 987654);
  return command;
}

kxhelper::BCommand PayloadCommand(bool borrowed)
{
  kxhelper::BCommand command(33);
  command.SetCommandClass(4);
  command.AddParamUInt(1, 7);
  if (borrowed)
    command.AddParamNoCopy(2, Payload().data(), Payload().size());
  else
    command.AddParam(2, Payload().data(), Payload().size());
  return command;
}

void Serialize(benchmark::State& state, const kxhelper::BCommand& command)
{
  const uint64_t size = command.GetSerializedSize();
  for (auto _ : state)
  {
    kxhelper::ByteArrayTuple bytes = command.Serialize();
    benchmark::DoNotOptimize(bytes.get<1>().get());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
  state.SetItemsProcessed(state.iterations());
}

void Deserialize(benchmark::State& state, const kxhelper::BCommand& command)
{
  const kxhelper::ByteArrayTuple bytes = command.Serialize();
  kxhelper::BCommand parsed;
  for (auto _ : state)
  {
    parsed.Deserialize(bytes.get<1>().get(), bytes.get<0>());
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.get<0>()));
  state.SetItemsProcessed(state.iterations());
}

void DeserializeIncremental(benchmark::State& state, const kxhelper::BCommand& command)
{
  const kxhelper::ByteArrayTuple bytes = command.Serialize();
  kxhelper::BCommand parsed;
  for (auto _ : state)
    benchmark::DoNotOptimize(parsed.DeserializeIncremental(bytes.get<1>().get(), bytes.get<0>()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.get<0>()));
  state.SetItemsProcessed(state.iterations());
}

void Memcpy(benchmark::State& state, const kxhelper::BCommand& command)
{
  const kxhelper::ByteArrayTuple bytes = command.Serialize();
  std::vector<unsigned char> destination(bytes.get<0>());
  for (auto _ : state)
  {
    std::memcpy(destination.data(), bytes.get<1>().get(), bytes.get<0>());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.get<0>()));
  state.SetItemsProcessed(state.iterations());
}

void BM_Control_Memcpy(benchmark::State& state)
{
  Memcpy(state, ControlCommand());
}
void BM_Control_Serialize(benchmark::State& state)
{
  Serialize(state, ControlCommand());
}
void BM_Control_Deserialize(benchmark::State& state)
{
  Deserialize(state, ControlCommand());
}
void BM_Control_DeserializeIncremental(benchmark::State& state)
{
  DeserializeIncremental(state, ControlCommand());
}
void BM_Payload64K_Memcpy(benchmark::State& state)
{
  Memcpy(state, PayloadCommand(false));
}
void BM_Payload64K_Serialize(benchmark::State& state)
{
  Serialize(state, PayloadCommand(false));
}
void BM_Payload64K_SerializeBorrowed(benchmark::State& state)
{
  Serialize(state, PayloadCommand(true));
}
void BM_Payload64K_Deserialize(benchmark::State& state)
{
  Deserialize(state, PayloadCommand(false));
}

BENCHMARK(BM_Control_Memcpy);
BENCHMARK(BM_Control_Serialize);
BENCHMARK(BM_Control_Deserialize);
BENCHMARK(BM_Control_DeserializeIncremental);
BENCHMARK(BM_Payload64K_Memcpy);
BENCHMARK(BM_Payload64K_Serialize);
BENCHMARK(BM_Payload64K_SerializeBorrowed);
BENCHMARK(BM_Payload64K_Deserialize);

} // namespace BCommandBenchmarkDetail
