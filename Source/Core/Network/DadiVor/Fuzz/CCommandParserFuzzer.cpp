// Framed commands arrive from peers, routers and servers. Appends the input to the stream reader
// once whole and once in pieces whose sizes the input chooses, and checks that both give the
// same commands, the same final result and the same dump, that no command exceeds the header
// limits, that an error repeats without consuming more, and that writing each command back gives
// the bytes it was read from.
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CCommand/VectorByteSink.h"
#include "Core/Network/DadiVor/CommandStream/CCommandParser.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace CCommandParserFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

struct Read
{
  uint16_t type;
  std::vector<unsigned char> payload;
  kxdadivor::CCommandHeader header;
  size_t end; // input offset behind the command
};

struct Outcome
{
  std::vector<Read> commands;
  boost::system::error_code result;
  std::wstring dump;
};

// Appends the input in pieces of the given sizes (cycled; none = everything at once) and parses
// after each piece until the reader wants more or fails.
Outcome ReadAll(const uint8_t* data, size_t size, const std::vector<size_t>& pieces)
{
  namespace dv = kxdadivor::error;
  Outcome outcome;
  kxdadivor::CCommandParser parser;
  size_t fed = 0, piece = 0;
  outcome.result = dv::make_error_code(dv::not_enough_data);
  while (outcome.result == dv::not_enough_data && fed < size)
  {
    const size_t step = pieces.empty() ? size - fed : std::min(size - fed, pieces[piece++ % pieces.size()]);
    parser.Append(data + fed, step);
    fed += step;
    for (;;)
    {
      kxhelper::CCommand command;
      kxdadivor::CCommandHeader header;
      outcome.result = parser.Parse(command, header);
      if (outcome.result)
        break;
      Check(command.type == header.commandType && command.length == header.length);
      Check(command.length <= 32768);
      Check(header.IsV1() || (header.IsV2() && header.dataOffset >= 24 && header.dataOffset <= 16384));
      Read read{command.type, {}, header, fed - parser.GetAvailable()};
      if (command.length != 0)
        read.payload.assign(command.GetData(), command.GetData() + command.length);
      outcome.commands.push_back(read);
    }
  }
  if (outcome.result != dv::not_enough_data)
  {
    Check(&outcome.result.category() == &dv::get_dadivor_category());
    Check(outcome.result.value() >= 7 && outcome.result.value() <= 10);
    const size_t available = parser.GetAvailable();
    kxhelper::CCommand command;
    kxdadivor::CCommandHeader header;
    Check(parser.Parse(command, header) == outcome.result && parser.GetAvailable() == available);
    // The rest of the input no longer matters.
    fed = size;
  }
  outcome.dump = parser.Dump(256);
  return outcome;
}

} // namespace CCommandParserFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace CCommandParserFuzzerDetail;

  const Outcome whole = ReadAll(data, size, {});
  // Piece sizes from the input's first bytes: 1 to 64, so headers get split everywhere.
  std::vector<size_t> steps;
  for (size_t i = 0; i < std::min<size_t>(size, 8); ++i)
    steps.push_back(1 + data[i] % 64);
  const Outcome pieces = ReadAll(data, size, steps);

  Check(whole.result == pieces.result);
  Check(whole.commands.size() == pieces.commands.size());
  // The dumps differ only in how many unread bytes were appended when the reading stopped.
  Check(whole.dump.substr(0, whole.dump.find(L'\n')) == pieces.dump.substr(0, pieces.dump.find(L'\n')));
  size_t start = 0;
  for (size_t i = 0; i < whole.commands.size(); ++i)
  {
    const Read& read = whole.commands[i];
    Check(read.type == pieces.commands[i].type && read.payload == pieces.commands[i].payload);
    Check(read.end == pieces.commands[i].end);
    Check(std::memcmp(&read.header, &pieces.commands[i].header, sizeof read.header) == 0);

    // Written back (with the extension bytes the reader skipped) it is the input again.
    const kxhelper::CCommand command(read.type, read.payload.data(), read.payload.size());
    std::vector<unsigned char> written;
    kxhelper::VectorByteSink sink(written);
    if (read.header.IsV1())
    {
      kxhelper::CCommand::PushHeaderInStreambufV1(sink, command.type, command.length);
    }
    else
    {
      kxhelper::CCommand::PushHeaderInStreambufV2(sink, command.type, read.header.length, read.header.commandNumber,
                                                  read.header.ackNumber, read.header.flags);
      std::memcpy(written.data() + 20, data + start + 20, 4);
      written.insert(written.end(), data + start + 24, data + start + read.header.dataOffset);
    }
    command.WritePayloadToStreambuf(sink);
    Check(start + written.size() == read.end);
    Check(std::memcmp(written.data(), data + start, written.size()) == 0);
    start = read.end;
  }
  return 0;
}
