// The master server's response as the master-connect handler parses it ("code@text" with an
// optional "&Binary=" attachment). Checks: without "@" nothing but code 100 comes out; the
// attachment is exactly the bytes after the last separator; the code is 100 or the number
// written before the first "@".
#include "Core/Helper/MasterRequests/MasterResponse.h"
#include "Core/Network/DadiVor/MasterConnect/CProcessCommandHandlerMasterConnect.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace MasterResponseFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

} // namespace MasterResponseFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using MasterResponseFuzzerDetail::Check;
  kxhelper::MasterResponse response;
  const bool wellFormed = kxdadivor::CProcessCommandHandlerMasterConnect::ParseMasterResponse(data, size, response);
  const uint8_t* at = std::find(data, data + size, '@');
  Check(wellFormed == (at != data + size));
  if (!wellFormed || response.ErrorCode == kxdadivor::CProcessCommandHandlerMasterConnect::ResultUnreadable)
  {
    if (!wellFormed)
      Check(response.Text.empty() && response.DataLength == 0);
    return 0;
  }
  // The prefix is the code's decimal form, give or take a sign and leading zeros.
  std::string prefix(data, at);
  const bool negative = !prefix.empty() && prefix[0] == '-';
  if (negative)
    prefix.erase(0, 1);
  prefix.erase(0, std::min(prefix.find_first_not_of('0'), prefix.size() - 1));
  const int64_t code = response.ErrorCode;
  Check(std::to_string(code < 0 ? -code : code) == prefix && (code >= 0 || negative));
  static const char separator[] = "&Binary=";
  const uint8_t* last = std::find_end(at + 1, data + size, separator, separator + 8);
  const size_t expected = last == data + size ? 0 : static_cast<size_t>(data + size - (last + 8));
  Check(response.DataLength == expected);
  if (expected != 0)
    Check(std::memcmp(response.Data.get(), last + 8, expected) == 0);
  Check(response.Text.size() <= size);
  return 0;
}
