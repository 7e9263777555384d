#include "Core/Helper/TextHelpers/HexString.h"

namespace kxhelper
{

namespace HexStringDetail
{

const wchar_t Digits[] = L"0123456789abcdef";

void AppendByte(std::wstring& text, unsigned char byte)
{
  text += Digits[byte >> 4];
  text += Digits[byte & 0x0F];
}

} // namespace HexStringDetail

std::wstring ToHexString(const unsigned char* bytes, size_t count, bool reversed)
{
  std::wstring text = L"0x";
  text.reserve(2 + 2 * count);
  for (size_t i = 0; i < count; ++i)
    HexStringDetail::AppendByte(text, bytes[reversed ? count - 1 - i : i]);
  return text;
}

std::wstring HexDump(const unsigned char* bytes, size_t count)
{
  using HexStringDetail::AppendByte;
  std::wstring text;
  for (size_t i = 0; i < count; ++i)
  {
    const size_t column = i % 16;
    if (column == 0)
    {
      // Four digits; offsets past 0xffff keep all of theirs rather than wrap.
      std::wstring offset;
      for (size_t rest = i; rest != 0 || offset.size() < 4; rest >>= 4)
        offset.insert(offset.begin(), HexStringDetail::Digits[rest & 0x0F]);
      text += offset;
      text += L"  ";
    }
    AppendByte(text, bytes[i]);
    text += L' ';
    if (i + 1 == count || column == 15)
    {
      text.append(3 * (15 - column), L' ');
      text.append(10, L' ');
      for (size_t j = i - column; j <= i; ++j)
        text += bytes[j] >= 0x20 && bytes[j] <= 0x7F ? static_cast<wchar_t>(bytes[j]) : L'.';
      text += L'\n';
    }
  }
  return text;
}

} // namespace kxhelper
