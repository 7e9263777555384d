#include "Core/Helper/MachineIdentity/MACaddress.h"

#include "Core/Helper/Std/CException.h"

#include <boost/algorithm/string/split.hpp>

#include <cwctype>
#include <sstream>
#include <vector>

namespace kxhelper
{
namespace MACaddressDetail
{
[[noreturn]] void Fail()
{
  throw kxstd::CException("MACaddress: parse error");
}

uint8_t ReadByte(const std::wstring& part)
{
  std::wistringstream stream(part);
  unsigned long value = 0;
  stream >> std::hex >> value;
  if (stream.fail() || value >= 256)
    Fail();
  return static_cast<uint8_t>(value);
}
} // namespace MACaddressDetail

MACaddress::MACaddress(const std::wstring& text)
{
  if (text.empty())
    return;
  std::wstring upper(text);
  for (wchar_t& c : upper)
    c = static_cast<wchar_t>(std::towupper(c));
  if (upper.size() != 17 && upper.size() != 12)
    MACaddressDetail::Fail();

  std::vector<std::wstring> parts;
  boost::algorithm::split(parts, upper, [](wchar_t c) { return c == L':' || c == L'-'; });
  std::array<uint8_t, 6> bytes{};
  if (parts.size() == 1 && upper.size() == 12)
  {
    for (size_t i = 0; i < 6; ++i)
      bytes[i] = MACaddressDetail::ReadByte(upper.substr(i * 2, 2));
  }
  else if (parts.size() == 6)
  {
    for (size_t i = 0; i < 6; ++i)
      bytes[i] = MACaddressDetail::ReadByte(parts[i]);
  }
  else
    MACaddressDetail::Fail();
  m_Bytes = bytes;
}

std::wstring MACaddress::ToString(int separatorKind, bool upperCase) const
{
  const wchar_t* digits = upperCase ? L"0123456789ABCDEF" : L"0123456789abcdef";
  std::wstring text;
  for (size_t i = 0; i < m_Bytes.size(); ++i)
  {
    if (i > 0 && separatorKind == 1)
      text += L':';
    else if (i > 0 && separatorKind == 2)
      text += L'-';
    text += digits[m_Bytes[i] >> 4];
    text += digits[m_Bytes[i] & 0xF];
  }
  return text;
}

bool MACaddress::SameVendor(const MACaddress& other) const
{
  return m_Bytes[0] == other.m_Bytes[0] && m_Bytes[1] == other.m_Bytes[1] && m_Bytes[2] == other.m_Bytes[2];
}

bool MACaddress::IsZero() const
{
  for (uint8_t b : m_Bytes)
    if (b != 0)
      return false;
  return true;
}

} // namespace kxhelper
