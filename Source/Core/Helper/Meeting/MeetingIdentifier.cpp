#include "Core/Helper/Meeting/MeetingIdentifier.h"

#include <cwctype>
#include <limits>

namespace kxhelper
{

namespace MeetingIdentifierDetail
{
bool IsSpace(wchar_t c)
{
  return std::iswspace(static_cast<wint_t>(c)) != 0;
}

bool IsDigit(wchar_t c)
{
  return c >= L'0' && c <= L'9';
}

bool IsM(wchar_t c)
{
  return c == L'm' || c == L'M';
}

std::wstring Trim(const std::wstring& text)
{
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsSpace(text[begin]))
    ++begin;
  while (end > begin && IsSpace(text[end - 1]))
    --end;
  return text.substr(begin, end - begin);
}

// The whole text must be a decimal number that fits; otherwise 0.
int32_t ParseNumber(const std::wstring& digits)
{
  if (digits.empty())
    return 0;
  int64_t value = 0;
  for (wchar_t c : digits)
  {
    if (!IsDigit(c))
      return 0;
    value = value * 10 + (c - L'0');
    if (value > std::numeric_limits<int32_t>::max())
      return 0;
  }
  return static_cast<int32_t>(value);
}

std::wstring PaddedDigits(int32_t number)
{
  std::wstring digits = std::to_wstring(number);
  if (digits.size() < 8)
    digits.insert(0, 8 - digits.size(), L'0');
  return digits;
}
} // namespace MeetingIdentifierDetail

MeetingIdentifier::MeetingIdentifier(const std::wstring& text)
{
  using namespace MeetingIdentifierDetail;
  std::wstring trimmed = Trim(text);
  if (trimmed == NewMeetingText)
  {
    m_IsNewMeeting = true;
    return;
  }
  if (trimmed.empty() || !IsM(trimmed[0]))
    return;
  std::wstring digits;
  for (size_t i = 1; i < trimmed.size(); ++i)
    if (trimmed[i] != L'-')
      digits += trimmed[i];
  m_Number = ParseNumber(digits);
}

MeetingIdentifier MeetingIdentifier::NewMeeting()
{
  MeetingIdentifier identifier;
  identifier.m_IsNewMeeting = true;
  return identifier;
}

std::wstring MeetingIdentifier::ToString() const
{
  if (m_IsNewMeeting)
    return NewMeetingText;
  const std::wstring digits = MeetingIdentifierDetail::PaddedDigits(m_Number);
  return L"m" + digits.substr(0, 3) + L"-" + digits.substr(3, 3) + L"-" + digits.substr(6);
}

std::wstring MeetingIdentifier::ToCompactString() const
{
  return L"m" + MeetingIdentifierDetail::PaddedDigits(m_Number);
}

std::wstring MeetingIdentifier::ToSpacedString() const
{
  const std::wstring digits = MeetingIdentifierDetail::PaddedDigits(m_Number);
  return digits.substr(0, 3) + L" " + digits.substr(3, 3) + L" " + digits.substr(6);
}

bool MeetingIdentifier::IsMeetingIdentifierText(const std::wstring& text)
{
  using namespace MeetingIdentifierDetail;
  if (text.size() < 9 || !IsM(text[0]))
    return false;
  size_t dashes = 0;
  size_t digits = 0;
  for (size_t i = 1; i < text.size(); ++i)
  {
    if (text[i] == L'-')
      ++dashes;
    else if (IsDigit(text[i]))
      ++digits;
    else
      return false;
  }
  return dashes < 4 && digits >= 8 && digits <= 10;
}

} // namespace kxhelper
