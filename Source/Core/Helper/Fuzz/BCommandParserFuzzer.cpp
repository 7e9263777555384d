// Binary commands arrive from peers, servers and the other process. Runs the strict and the
// incremental parser over the same bytes and checks that they agree with each other and with
// the serializer.
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Std/CException.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace BCommandParserFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

// Whether the parameter ids of a valid form appear in ascending order on the wire; only then
// does the serializer (which writes ascending ids) reproduce the bytes.
bool IdsAscending(const uint8_t* data)
{
  const unsigned count = data[1];
  size_t p = 2;
  int last = -1;
  for (unsigned i = 0; i < count; ++i)
  {
    if (data[p] <= last)
      return false;
    last = data[p];
    const uint32_t length = uint32_t(data[p + 1]) | (uint32_t(data[p + 2]) << 8) | (uint32_t(data[p + 3]) << 16) |
                            (uint32_t(data[p + 4]) << 24);
    p += 5 + length;
  }
  return true;
}

bool StrictParse(const uint8_t* data, size_t size, kxhelper::BCommand& command)
{
  try
  {
    command.Deserialize(data, size);
    return true;
  }
  catch (const kxstd::CException&)
  {
    return false;
  }
}

} // namespace BCommandParserFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace BCommandParserFuzzerDetail;

  kxhelper::BCommand incremental;
  const uint32_t consumed = incremental.DeserializeIncremental(data, size);
  Check(consumed <= size);

  kxhelper::BCommand strict;
  const bool strictOk = StrictParse(data, size, strict);
  // Both parsers fail on the same inputs; trailing bytes only matter to the incremental one.
  Check(strictOk == (consumed != 0));

  const kxhelper::ByteArrayTuple whole = kxhelper::MakeByteArrayTuple(data, size);
  kxhelper::BCommand tried;
  Check(tried.TryDeserialize(whole) == (consumed == size));
  Check(kxhelper::BCommand::FromByteArray(whole) == (consumed == size ? incremental : kxhelper::BCommand()));
  if (consumed == 0)
    return 0;

  Check(strict == incremental);
  Check(incremental.GetSerializedSize() == consumed);
  kxhelper::BCommand prefix;
  Check(StrictParse(data, consumed, prefix) && prefix == incremental);

  const kxhelper::ByteArrayTuple bytes = incremental.Serialize();
  Check(bytes.get<0>() == consumed);
  if (IdsAscending(data))
    Check(std::memcmp(bytes.get<1>().get(), data, consumed) == 0);
  kxhelper::BCommand reparsed;
  Check(reparsed.TryDeserialize(bytes) && reparsed == incremental);

  // A window of the form chosen by the input itself.
  const uint64_t offset = data[0] % (consumed + 1);
  const uint64_t count = data[size - 1] % (consumed + 2);
  std::vector<unsigned char> window(static_cast<size_t>(count) + 1, 0xEE);
  incremental.SerializeRange(window.data(), offset, count);
  const uint64_t written = offset >= consumed ? 0 : std::min<uint64_t>(count, consumed - offset);
  Check(std::memcmp(window.data(), bytes.get<1>().get() + offset, static_cast<size_t>(written)) == 0);
  for (size_t i = static_cast<size_t>(written); i < window.size(); ++i)
    Check(window[i] == 0xEE);
  return 0;
}
