// Data-stream bytes arrive from peers. The first input byte picks the parser (plain or
// double-layered, compression kind) and the piece sizes; the rest is fed as received data. With
// the plain kind every command handed out must match the wire walk of the same bytes and the
// strict parser where that accepts them; with any kind the parser must stay within its caps, tell
// a failure exactly once, and give every byte back to the process budget.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Parser/BCommandParser.h"
#include "Core/Helper/Parser/DoubleLayeredDataBCommandParser.h"
#include "Core/Helper/StreamData/StreamCompression.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace IncrementalCommandParserFuzzerDetail
{

constexpr uint64_t MaxCommandSize = 1 << 20;
constexpr uint64_t MaxBufferedSize = 4 << 20;

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

uint32_t GetU32(const uint8_t* bytes)
{
  return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

// The size of the command at the front of the bytes by the wire walk, 0 when incomplete.
uint64_t WireSize(const uint8_t* data, size_t size)
{
  if (size < 2)
    return 0;
  uint64_t at = 2;
  for (unsigned i = 0; i < data[1]; ++i)
  {
    if (size - at < 5)
      return 0;
    const uint64_t length = GetU32(data + at + 1);
    at += 5;
    if (size - at < length)
      return 0;
    at += length;
  }
  return at;
}

} // namespace IncrementalCommandParserFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace IncrementalCommandParserFuzzerDetail;
  if (size < 1)
    return 0;
  const uint8_t control = data[0];
  const kxhelper::StreamCompression kinds[] = {1, 1, 1, 1, 3, 6, 10, 12};
  const kxhelper::StreamCompression compression = kinds[control & 7];
  const bool doubleLayered = (control & 8) != 0;
  const size_t step = 1 + ((control >> 4) * 7);
  const uint8_t* stream = data + 1;
  const size_t length = size - 1;

  const kxhelper::ByteBudget& budget = kxhelper::BCommandParser::GetProcessBudget();
  Check(budget.GetUsed() == 0);
  std::unique_ptr<kxhelper::IBCommandParser> parser;
  if (doubleLayered)
    parser.reset(new kxhelper::DoubleLayeredDataBCommandParser(compression, MaxCommandSize, MaxBufferedSize));
  else
    parser.reset(new kxhelper::BCommandParser(compression, MaxCommandSize, MaxBufferedSize));
  int failures = 0;
  parser->SetFailureHandler([&failures](const std::wstring&) { ++failures; });

  uint64_t walked = 0;
  for (size_t fed = 0; fed < length;)
  {
    const size_t piece = std::min(step, length - fed);
    // The double-layered parser gets the same bytes on the attached layer every other piece.
    if (doubleLayered && (fed / step) % 2 == 1)
      parser->Feed(nullptr, 0, stream + fed, piece);
    else
      parser->Feed(stream + fed, piece, nullptr, 0);
    fed += piece;
    if ((fed / step) % 3 == 2)
      parser->AddFlags(0x0080);
    while (const boost::shared_ptr<kxhelper::BCommand> command = parser->GetNextCommand())
    {
      Check(command->GetSerializedSize() <= MaxCommandSize);
      if (compression != 1 || doubleLayered)
        continue;
      // Plain kind: the command is the next one of the wire walk over the fed bytes.
      const uint64_t expected = WireSize(stream + walked, fed - walked);
      Check(expected != 0 && expected <= MaxCommandSize);
      kxhelper::BCommand strict;
      if (strict.DeserializeIncremental(stream + walked, fed - walked) == expected)
        Check(strict == *command);
      Check(command->GetCommandType() == stream[walked]);
      walked += expected;
    }
    Check(budget.GetUsed() <= MaxBufferedSize);
    Check(failures == (parser->HasFailed() ? 1 : 0));
    if (parser->HasFailed())
    {
      Check(!parser->GetNextCommand());
      break;
    }
  }
  if (compression == 1 && !doubleLayered && !parser->HasFailed())
  {
    // Everything the walk can cut out was handed out; the rest is waiting.
    Check(WireSize(stream + walked, length - walked) == 0);
    Check(parser->IsIdle() == (walked == length));
  }
  // Clear keeps a decompressor that met bad input; Reset restarts it.
  parser->Clear();
  Check(parser->IsIdle());
  parser->Reset();
  Check(parser->IsIdle() && !parser->HasFailed());
  Check(failures <= 1);
  parser.reset();
  Check(budget.GetUsed() == 0);
  return 0;
}
