// Vector parameters, settings values, Base64 texts and ISO times all arrive from peers, servers
// and stored files. Feeds the same bytes to every reader of them and checks that none reads past
// its input, throws outside its convention, or decodes something that does not encode back.
#include "Core/Helper/BCommand/AnyValue.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/BCommand/BCommandExtractor.h"
#include "Core/Helper/BCommand/PTimeFromIsoString.h"
#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "Core/Helper/Encoding/Base64.h"
#include "Core/Helper/Std/CException.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace VectorCodecFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

// A decoded vector either failed (0, empty) or consumed the whole parameter.
template <typename Result>
void CheckDecoded(const Result& result, uint64_t length)
{
  Check(result.first == 0 ? result.second.empty() : result.first == length);
}

void VectorGetters(const kxhelper::ByteArrayTuple& bytes)
{
  kxhelper::BCommand command(1);
  command.AddParamByteArray(1, bytes);
  const uint64_t length = bytes.get<0>();

  const auto ints = command.GetParamVectorOfInt(1);
  CheckDecoded(ints, length);
  Check(ints.second.size() * 8 == ints.first);
  const auto uints = command.GetParamVectorOfUInt(1);
  CheckDecoded(uints, length);
  Check(uints.second.size() == ints.second.size());
  const auto int64s = command.GetParamVectorOfINT64(1);
  CheckDecoded(int64s, length);
  Check(int64s.second.size() * 12 == int64s.first);
  const auto texts = command.GetParamVectorOfString(1);
  CheckDecoded(texts, length);
  const auto arrays = command.GetParamVectorOfByteArray(1);
  CheckDecoded(arrays, length);

  // Whatever decodes encodes back to the same bytes (texts only when every unit was kept).
  if (arrays.first != 0)
  {
    kxhelper::BCommand again(1);
    again.AddParamVectorOfByteArray(1, arrays.second);
    Check(again.GetParam(1) == bytes);
    Check(texts.first != 0);
  }
  if (ints.first != 0)
  {
    kxhelper::BCommand again(1);
    again.AddParamVectorOfInt(1, ints.second);
    Check(again.GetParam(1) == bytes);
  }
  if (int64s.first != 0)
  {
    kxhelper::BCommand again(1);
    again.AddParamVectorOfINT64(1, int64s.second);
    Check(again.GetParam(1) == bytes);
  }

  // The generic reader and the extractor throw only the codec's exception.
  try
  {
    std::vector<kxhelper::ByteArrayTuple> elements;
    const bool found = kxhelper::BCommandExtractor(command).TryGetParamVector(
        1, [](const kxhelper::ByteArrayTuple& element) { return element; }, elements);
    Check(found == (arrays.first != 0));
  }
  catch (const kxstd::CException&)
  {
    Check(arrays.first == 0);
  }
}

// The first 8 bytes (when there are 8) are the descriptor, the rest the value.
void VariantReader(const uint8_t* data, size_t size)
{
  kxhelper::BCommand command(2);
  const size_t descriptorLength = size < 8 ? size : 8;
  command.AddParam(5, data, descriptorLength);
  command.AddParam(2, data + descriptorLength, size - descriptorLength);
  std::pair<uint64_t, kxhelper::AnyValue> value;
  try
  {
    value = command.GetParamAny(2, 5);
  }
  catch (const kxstd::CException&)
  {
    return;
  }
  if (value.second.IsUndefined())
  {
    Check(value.first == 0);
    return;
  }
  // Writing what was read and reading it again is stable; compared as bytes so that NaN
  // doubles count as stable too.
  kxhelper::BCommand first(2);
  first.AddParamAny(2, value.second, 5);
  const auto reread = first.GetParamAny(2, 5);
  Check(reread.second.which() == value.second.which());
  kxhelper::BCommand second(2);
  second.AddParamAny(2, reread.second, 5);
  Check(first.Serialize() == second.Serialize());
}

void Base64Decoders(const uint8_t* data, size_t size)
{
  const std::string narrow(reinterpret_cast<const char*>(data), size);
  const std::string decoded = kxhelper::Base64Decode(narrow);
  Check(decoded.size() <= (size + 3) / 4 * 3);
  Check(kxhelper::Base64Decode(kxhelper::Base64Encode(decoded.data(), decoded.size())) == decoded);
  Check(kxhelper::Base64DecodeToByteArray(narrow) == kxhelper::MakeByteArrayTuple(decoded.data(), decoded.size()));

  // The same bytes as wide code units, four at a time, values above 0x10FFFF included.
  std::wstring wide(size / 4, L'\0');
  for (size_t i = 0; i < wide.size(); ++i)
  {
    uint32_t unit = 0;
    std::memcpy(&unit, data + 4 * i, 4);
    wide[i] = static_cast<wchar_t>(unit);
  }
  const std::string wideDecoded = kxhelper::Base64Decode(wide);
  Check(wideDecoded.size() <= (wide.size() + 3) / 4 * 3);
  Check(kxhelper::Base64DecodeToByteArray(wide).get<0>() == wideDecoded.size());

  const kxhelper::ByteArrayTuple url = kxhelper::Base64UrlDecode(narrow);
  Check(url.get<0>() <= (size + 3) / 4 * 3);
  Check(kxhelper::Base64UrlDecode(kxhelper::Base64UrlEncode(url, false)) == url);
  Check(kxhelper::Base64UrlDecode(kxhelper::Base64UrlEncode(url, true)) == url);
}

void TimeReaders(const uint8_t* data, size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);
  kxhelper::PTimeFromIsoString(text);
  kxhelper::BCommand command(3);
  command.AddParamUTF8(1, text);
  boost::posix_time::ptime time;
  kxhelper::BCommandExtractor(command).TryGetParamPTime(1, time);
}

} // namespace VectorCodecFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace VectorCodecFuzzerDetail;

  const kxhelper::ByteArrayTuple bytes = kxhelper::MakeByteArrayTuple(data, size);
  VectorGetters(bytes);
  VariantReader(data, size);
  Base64Decoders(data, size);
  TimeReaders(data, size);

  std::ostringstream printed;
  printed << bytes;
  Check(size > 32 || printed.str().size() == 4 + 2 * size);
  return 0;
}
