// The receive path of a carrier: recorded streams of mixed V1 and V2 framed commands handed to
// the command stream reader in socket-read pieces of 64 KiB, beside the cost floor of copying the
// same bytes in the same pieces. Bytes per second compare directly; items are commands.
//
// Large: payloads of 32768 bytes, the most one framed command carries, of the data-stream types
// that bulk data travels in. Small: payloads of 8 to 64 bytes, half of them of scrambled types.
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CCommand/VectorByteSink.h"
#include "Core/Network/DadiVor/CommandStream/CCommandParser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace CCommandParserBenchmarkDetail
{

using Bytes = std::vector<unsigned char>;

constexpr size_t ReceivePiece = 64 * 1024;

struct Recording
{
  Bytes wire;
  size_t commands = 0;
};

// About 16 MiB of commands; every other one with a V2 header.
Recording Record(bool large)
{
  Recording r;
  std::mt19937 random(large ? 64 : 8);
  kxhelper::VectorByteSink sink(r.wire);
  const uint16_t largeTypes[] = {107, 116};
  const uint16_t smallTypes[] = {14, 46, 33, 117};
  while (r.wire.size() < 16u * 1024 * 1024)
  {
    const size_t length = large ? 32768 : 8 + random() % 57;
    const uint16_t type = large ? largeTypes[r.commands % 2] : smallTypes[r.commands % 4];
    Bytes payload(length);
    for (unsigned char& b : payload)
      b = static_cast<unsigned char>(random());
    const kxhelper::CCommand command(type, payload.data(), payload.size());
    if (r.commands % 2 == 0)
      command.WriteV1FramedToStreambuf(sink);
    else
    {
      kxhelper::CCommand::PushHeaderInStreambufV2(sink, type, static_cast<uint32_t>(length),
                                                  static_cast<uint32_t>(r.commands), 0, 3);
      command.WritePayloadToStreambuf(sink);
    }
    ++r.commands;
  }
  return r;
}

const Recording& Recorded(bool large)
{
  static const Recording largeRecording = Record(true);
  static const Recording smallRecording = Record(false);
  return large ? largeRecording : smallRecording;
}

void BM_Memcpy(benchmark::State& state)
{
  const Recording& recording = Recorded(state.range(0) != 0);
  Bytes buffer(ReceivePiece);
  for (auto _ : state)
  {
    for (size_t at = 0; at < recording.wire.size(); at += ReceivePiece)
    {
      const size_t piece = std::min(ReceivePiece, recording.wire.size() - at);
      std::memcpy(buffer.data(), recording.wire.data() + at, piece);
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(recording.wire.size()));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(recording.commands));
}

void BM_CCommandParser(benchmark::State& state)
{
  const Recording& recording = Recorded(state.range(0) != 0);
  for (auto _ : state)
  {
    kxdadivor::CCommandParser parser;
    kxhelper::CCommand command;
    kxdadivor::CCommandHeader header;
    size_t commands = 0;
    for (size_t at = 0; at < recording.wire.size(); at += ReceivePiece)
    {
      const size_t piece = std::min(ReceivePiece, recording.wire.size() - at);
      parser.Append(recording.wire.data() + at, piece);
      while (!parser.Parse(command, header))
        ++commands;
    }
    if (commands != recording.commands)
      state.SkipWithError("the reader did not hand out every command");
    benchmark::DoNotOptimize(command.GetData());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(recording.wire.size()));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(recording.commands));
}

// Argument: 1 large commands, 0 small ones.
BENCHMARK(BM_Memcpy)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CCommandParser)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace CCommandParserBenchmarkDetail
