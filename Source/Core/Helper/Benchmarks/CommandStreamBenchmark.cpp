// Receive path of a session data stream: the bytes a peer sends (V2-framed data-stream packets
// of type 107 carrying serialized binary commands, with a scrambled ping framed in now and then),
// cut into framed commands by the framed-command reader and turned back into binary commands by
// the incremental parser. Next to it the cost floor: copying the same bytes in the same receive
// pieces. Bytes per second are comparable across the three, so the ratio reads off directly;
// commands per second count the binary commands handed out.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CCommand/FramedCommandReader.h"
#include "Core/Helper/CCommand/VectorByteSink.h"
#include "Core/Helper/CommandTypes/CommandTypes.h"
#include "Core/Helper/DataStream/CCmdDataStream.h"
#include "Core/Helper/DataStream/CCmdDataStreamHeaderWriter.h"
#include "Core/Helper/Parser/BCommandParser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace CommandStreamBenchmarkDetail
{

using Bytes = std::vector<unsigned char>;

// What a socket read typically hands over.
constexpr size_t ReceivePiece = 16 * 1024;
constexpr size_t PacketHeader = 12;
constexpr size_t MaxPacketData = 32768 - PacketHeader;

struct Recording
{
  Bytes wire;
  size_t commands = 0;
};

// About 8 MiB: nine small control commands to one payload command of 4 to 64 KiB.
const Recording& Recorded()
{
  static const Recording recording = [] {
    Recording r;
    std::mt19937 random(2024);
    Bytes stream;
    while (stream.size() < 8u * 1024 * 1024)
    {
      kxhelper::BCommand command;
      if (r.commands % 10 == 9)
      {
        command = kxhelper::BCommand(33);
        command.SetCommandClass(4);
        command.AddParamUInt(1, static_cast<uint32_t>(r.commands));
        Bytes payload(4096 + random() % (60 * 1024));
        for (unsigned char& b : payload)
          b = static_cast<unsigned char>(random());
        command.AddParam(2, payload.data(), payload.size());
      }
      else
      {
        command = kxhelper::BCommand(12);
        command.SetCommandClass(4);
        command.AddParamUInt(1, static_cast<uint32_t>(r.commands));
        command.AddParamBool(2, true);
        command.AddParamUTF8(3, "control");
        command.AddParamINT64(4, -42);
      }
      const kxhelper::ByteArrayTuple bytes = command.Serialize();
      stream.insert(stream.end(), bytes.get<1>().get(), bytes.get<1>().get() + bytes.get<0>());
      ++r.commands;
    }

    kxhelper::VectorByteSink sink(r.wire);
    uint32_t commandNumber = 0, packetId = 0;
    for (size_t at = 0; at < stream.size();)
    {
      const size_t data = std::min(MaxPacketData, stream.size() - at);
      kxhelper::CCommand packet(kxhelper::CMD_DATA_STREAM);
      packet.AllocateData(PacketHeader + data);
      CCmdDataStreamHeaderWriter header(packet);
      header.SetHeaderLength(PacketHeader);
      header.SetFlags(0);
      header.SetPacketId(++packetId);
      header.SetStreamId(7);
      std::memcpy(packet.GetData() + PacketHeader, stream.data() + at, data);
      at += data;
      kxhelper::CCommand::PushHeaderInStreambufV2(sink, packet.type, static_cast<uint32_t>(packet.length),
                                                  ++commandNumber, 0, 3);
      packet.WritePayloadToStreambuf(sink);
      if (packetId % 16 == 0)
      {
        const unsigned char ping[] = {1, 2, 3, 4};
        const kxhelper::CCommand pingCommand(kxhelper::CMD_PING, ping, sizeof ping);
        kxhelper::CCommand::PushHeaderInStreambufV2(sink, pingCommand.type, 4, ++commandNumber, 0, 3);
        pingCommand.WritePayloadToStreambuf(sink);
      }
    }
    return r;
  }();
  return recording;
}

// A receive buffer as a carrier keeps it: appended at the end, consumed from the front.
class ReceiveBuffer
{
public:
  void Append(const unsigned char* bytes, size_t count)
  {
    if (m_Start != 0 && m_Start >= m_Bytes.size() / 2)
    {
      m_Bytes.erase(m_Bytes.begin(), m_Bytes.begin() + static_cast<std::ptrdiff_t>(m_Start));
      m_Start = 0;
    }
    m_Bytes.insert(m_Bytes.end(), bytes, bytes + count);
  }
  const unsigned char* Data() const { return m_Bytes.data() + m_Start; }
  size_t Size() const { return m_Bytes.size() - m_Start; }
  void Consume(size_t count) { m_Start += count; }

private:
  Bytes m_Bytes;
  size_t m_Start = 0;
};

void BM_CopyOnly(benchmark::State& state)
{
  const Recording& recording = Recorded();
  for (auto _ : state)
  {
    ReceiveBuffer buffer;
    for (size_t at = 0; at < recording.wire.size(); at += ReceivePiece)
    {
      const size_t piece = std::min(ReceivePiece, recording.wire.size() - at);
      buffer.Append(recording.wire.data() + at, piece);
      buffer.Consume(buffer.Size());
    }
    benchmark::DoNotOptimize(buffer.Data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(recording.wire.size()));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(recording.commands));
}

// Reads the recording; with a parser, feeds it each packet's stream bytes and drains it.
size_t Receive(const Recording& recording, kxhelper::BCommandParser* parser)
{
  ReceiveBuffer buffer;
  kxhelper::FramedCommandReader reader;
  kxhelper::CCommand command;
  kxhelper::StreamHeader header;
  size_t commands = 0;
  for (size_t at = 0; at < recording.wire.size(); at += ReceivePiece)
  {
    const size_t piece = std::min(ReceivePiece, recording.wire.size() - at);
    buffer.Append(recording.wire.data() + at, piece);
    for (;;)
    {
      size_t consumed = 0;
      const boost::system::error_code result = reader.Read(buffer.Data(), buffer.Size(), consumed, command, header);
      buffer.Consume(consumed);
      if (result)
        break;
      if (!parser || command.type != kxhelper::CMD_DATA_STREAM)
        continue;
      const kxhelper::CCmdDataStream packet(command);
      const size_t offset = packet.GetStreamDataOffset();
      parser->Feed(command.GetData() + offset, command.length - offset, nullptr, 0);
      while (const boost::shared_ptr<kxhelper::BCommand> parsed = parser->GetNextCommand())
        ++commands;
    }
  }
  return commands;
}

void BM_ReaderOnly(benchmark::State& state)
{
  const Recording& recording = Recorded();
  for (auto _ : state)
    benchmark::DoNotOptimize(Receive(recording, nullptr));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(recording.wire.size()));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(recording.commands));
}

void BM_ReaderAndParser(benchmark::State& state)
{
  const Recording& recording = Recorded();
  for (auto _ : state)
  {
    kxhelper::BCommandParser parser(kxhelper::StreamCompressionType::None);
    const size_t commands = Receive(recording, &parser);
    if (commands != recording.commands)
      state.SkipWithError("the parser did not hand out every command");
  }
  state.counters["commands_per_run"] = double(recording.commands);
  state.counters["wire_bytes_per_run"] = double(recording.wire.size());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(recording.wire.size()));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(recording.commands));
}

BENCHMARK(BM_CopyOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderAndParser)->Unit(benchmark::kMillisecond);

} // namespace CommandStreamBenchmarkDetail
