// Texts and bytes from outside that the master-text helpers read: master answers, host:port
// texts, typed or received support-session codes and contact-suggestion elements. The first
// byte picks the reader (low two bits) and how the rest becomes a wide text (bit 4: raw 32-bit
// units, which may be no valid code points; else lenient UTF-8). Checks the invariants that hold
// for every input besides the sanitizers' own.
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Identifiers/SupportSessionIdentifier.h"
#include "Core/Helper/MasterRequests/MasterResponse.h"
#include "Core/Helper/MasterRequests/SuggestionData.h"
#include "Core/Helper/Network/HostHelpers.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/TextHelpers/StringConversion.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace MasterTextFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

std::wstring WideText(const uint8_t* data, size_t size, bool raw)
{
  if (!raw)
    return kxstd::Utf8ToWString(std::string(reinterpret_cast<const char*>(data), size));
  std::wstring text(size / sizeof(wchar_t), L'\0');
  if (!text.empty())
    std::memcpy(&text[0], data, text.size() * sizeof(wchar_t));
  return text;
}

void MasterAnswer(const std::wstring& text)
{
  kxhelper::MasterResponse response(0, text);
  Check(response.GetToken(0).empty());
  const std::wstring first = response.GetToken(1);
  const size_t count = response.Tokens.size();
  Check(count >= 1);
  for (size_t n = 1; n <= count; ++n)
    Check(response.GetToken(n) == response.Tokens[n - 1]);
  Check(response.GetToken(count + 1).empty());
  // Joining the fields back never gives more characters than the answer had.
  size_t total = 0;
  for (const std::wstring& field : response.Tokens)
    total += field.size();
  Check(total <= text.size());
  kxhelper::MasterResponse copy(response);
  Check(copy.GetToken(1) == first);
}

void HostText(const std::wstring& text, const std::string& narrow, bool validText)
{
  const std::wstring host = kxhelper::GetHostWithoutPort(text);
  const std::optional<uint16_t> port = kxhelper::GetPort(text);
  if (port)
    Check(text.find(L':') != std::wstring::npos);
  kxhelper::IsPrivateOrSpecialAddress(text);
  const uint32_t v4 = kxhelper::IPv4ToUInt(text);
  if (v4 != 0)
    Check(kxhelper::IPv4ToUInt(kxhelper::IPv4ToString(v4)) == v4);
  const boost::asio::ip::address address = kxhelper::ParseIPAddress(text);
  Check(address.is_v4() || address.is_v6());
  const std::string bracketed = kxhelper::BracketIPv6(narrow);
  Check(bracketed == narrow || bracketed == "[" + narrow + "]");

  const uint16_t somePort = static_cast<uint16_t>(text.size() * 7919u);
  const std::wstring joined = kxhelper::MakeHostAndPort(text, somePort);
  Check(kxhelper::GetPort(joined) == somePort);
  // Without a colon of its own the host comes back whole.
  if (validText && text.find(L':') == std::wstring::npos)
    Check(kxhelper::GetHostWithoutPort(joined) == text);
  (void)host;
}

void SessionCode(const std::wstring& text)
{
  const kxhelper::SupportSessionIdentifier id(text);
  const std::wstring display = id.ToString();
  const std::wstring compact = id.ToCompactString();
  Check(!compact.empty() && compact[0] == L's');
  if (id.IsLiteral())
    Check(!id.IsValid() && display.empty());
  if (id.IsValid() && id.GetSignedId() > 0)
  {
    Check(kxhelper::SupportSessionIdentifier(display).GetSignedId() == id.GetSignedId());
    Check(kxhelper::SupportSessionIdentifier(compact).GetSignedId() == id.GetSignedId());
  }
}

void Suggestion(const uint8_t* data, size_t size)
{
  try
  {
    kxhelper::ContactSuggestionsData::SuggestionData::FromByteArray(kxhelper::MakeByteArrayTuple(data, size));
  }
  catch (const kxstd::CException&)
  {
  }
}

} // namespace MasterTextFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace MasterTextFuzzerDetail;
  if (size == 0)
    return 0;
  const uint8_t selector = data[0];
  ++data;
  --size;
  const bool raw = (selector & 0x10) != 0;
  const std::wstring text = WideText(data, size, raw);
  switch (selector & 0x03)
  {
  case 0:
    MasterAnswer(text);
    break;
  case 1:
    HostText(text, std::string(reinterpret_cast<const char*>(data), size), !raw);
    break;
  case 2:
    SessionCode(text);
    break;
  default:
    Suggestion(data, size);
    break;
  }
  return 0;
}
