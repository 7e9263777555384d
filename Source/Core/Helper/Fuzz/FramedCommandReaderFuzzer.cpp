// Framed commands arrive from peers, routers and servers. Reads the input as a received byte
// stream twice, all at once and in pieces whose sizes the input chooses, and checks that both
// give the same commands and the same final result, that no command exceeds the header limits,
// and that writing each command back gives the bytes it was read from.
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/CCommand/FramedCommandReader.h"
#include "Core/Helper/CCommand/VectorByteSink.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace FramedCommandReaderFuzzerDetail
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
  kxhelper::StreamHeader header;
};

// Reads the stream in pieces of the given sizes (cycled; 0 = everything at once). Returns the
// commands and the last result.
boost::system::error_code ReadAll(const uint8_t* data, size_t size, const std::vector<size_t>& pieces,
                                  std::vector<Read>& commands, std::vector<size_t>& ends)
{
  kxhelper::FramedCommandReader reader;
  std::vector<unsigned char> buffer;
  size_t fed = 0, dropped = 0, piece = 0;
  boost::system::error_code result = kxdadivor::error::make_error_code(kxdadivor::error::not_enough_data);
  for (;;)
  {
    if (result == kxdadivor::error::not_enough_data)
    {
      if (fed == size)
        return result;
      const size_t step = pieces.empty() || pieces[piece % pieces.size()] == 0
                              ? size - fed
                              : std::min(size - fed, pieces[piece % pieces.size()]);
      ++piece;
      buffer.insert(buffer.end(), data + fed, data + fed + step);
      fed += step;
    }
    size_t consumed = 0;
    kxhelper::CCommand command;
    kxhelper::StreamHeader header;
    result = reader.Read(buffer.data(), buffer.size(), consumed, command, header);
    Check(consumed <= buffer.size());
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(consumed));
    dropped += consumed;
    if (result && result != kxdadivor::error::not_enough_data)
    {
      Check(&result.category() == &kxdadivor::error::get_dadivor_category());
      Check(result.value() >= 7 && result.value() <= 10);
      Check(reader.HasFailed());
      size_t again = 0;
      Check(reader.Read(buffer.data(), buffer.size(), again, command, header) == result && again == 0);
      return result;
    }
    if (!result)
    {
      Check(command.length == header.length && command.type == header.type);
      Check(command.length <= kxhelper::MaxFramedPayloadLength);
      Read read{command.type, {}, header};
      if (command.length != 0)
        read.payload.assign(command.GetData(), command.GetData() + command.length);
      commands.push_back(read);
      ends.push_back(dropped);
    }
  }
}

} // namespace FramedCommandReaderFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace FramedCommandReaderFuzzerDetail;

  std::vector<Read> whole, pieces;
  std::vector<size_t> wholeEnds, pieceEnds;
  const boost::system::error_code wholeResult = ReadAll(data, size, {}, whole, wholeEnds);
  // Piece sizes from the input's first bytes: 1 to 64, so headers get split everywhere.
  std::vector<size_t> steps;
  for (size_t i = 0; i < std::min<size_t>(size, 8); ++i)
    steps.push_back(1 + data[i] % 64);
  const boost::system::error_code pieceResult = ReadAll(data, size, steps, pieces, pieceEnds);

  Check(wholeResult == pieceResult);
  Check(whole.size() == pieces.size() && wholeEnds == pieceEnds);
  size_t start = 0;
  for (size_t i = 0; i < whole.size(); ++i)
  {
    Check(whole[i].type == pieces[i].type && whole[i].payload == pieces[i].payload);
    Check(std::memcmp(&whole[i].header, &pieces[i].header, sizeof(kxhelper::StreamHeader)) == 0);

    // Written back (with the extension bytes the reader skipped) it is the input again.
    const kxhelper::StreamHeader& header = whole[i].header;
    const kxhelper::CCommand command(whole[i].type, whole[i].payload.data(), whole[i].payload.size());
    std::vector<unsigned char> written;
    kxhelper::VectorByteSink sink(written);
    if (header.magic == kxhelper::StreamHeaderV1Magic)
      kxhelper::CCommand::PushHeaderInStreambufV1(sink, command.type, command.length);
    else
    {
      kxhelper::CCommand::PushHeaderInStreambufV2(sink, command.type, header.length, header.commandNumber,
                                                  header.ackNumber, header.flags);
      Check(header.dataOffset >= 24 && header.dataOffset <= kxhelper::MaxStreamHeaderDataOffset);
      written[20] = data[start + 20];
      written[21] = data[start + 21];
      written.insert(written.end(), data + start + 24, data + start + header.dataOffset);
    }
    command.WritePayloadToStreambuf(sink);
    Check(start + written.size() == wholeEnds[i]);
    Check(std::memcmp(written.data(), data + start, written.size()) == 0);
    start = wholeEnds[i];
  }
  return 0;
}
