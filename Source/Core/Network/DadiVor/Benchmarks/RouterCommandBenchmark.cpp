// A 1 MiB router command cut into chunks of 32,744 data bytes (the largest) and reassembled into
// its BCommand, beside the cost floor of one memcpy of the command's serialized bytes. Bytes per
// second compare directly; the aim is a ratio under 3.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/RoutedCommand/RouterCmd.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace RouterCommandBenchmarkDetail
{

const kxhelper::BCommand& Command()
{
  static const kxhelper::BCommand command = [] {
    std::vector<unsigned char> bytes(1024 * 1024);
    std::mt19937 random(1);
    for (unsigned char& b : bytes)
      b = static_cast<unsigned char>(random());
    kxhelper::BCommand made(1);
    made.SetCommandClass(7);
    made.AddParam(9, bytes.data(), bytes.size());
    return made;
  }();
  return command;
}

void BM_MemcpySerialized(benchmark::State& state)
{
  const kxhelper::ByteArrayTuple serialized = Command().Serialize();
  const uint64_t size = serialized.get<0>();
  std::vector<unsigned char> target(size);
  for (auto _ : state)
  {
    std::memcpy(target.data(), serialized.get<1>().get(), size);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_ChunkAndReassemble(benchmark::State& state)
{
  const uint64_t size = Command().GetSerializedSize();
  kxrcmd::RouterCmd reassembly;
  for (auto _ : state)
  {
    const std::vector<kxhelper::CCommand> chunks = kxrcmd::RouterCmd::SerializeBCmd(
        Command(), 1000, 1234, kxrcmd::AckCallback(), std::chrono::milliseconds(0), kxrcmd::RouterCmd::MaxChunkSize);
    reassembly.AddCCommands(chunks);
    kxhelper::BCommand command;
    if (!reassembly.DeserializeBCmd(command))
      state.SkipWithError("reassembly failed");
    benchmark::DoNotOptimize(command);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

BENCHMARK(BM_MemcpySerialized)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChunkAndReassemble)->Unit(benchmark::kMicrosecond);

} // namespace RouterCommandBenchmarkDetail
