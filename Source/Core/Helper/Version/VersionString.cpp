#include "Core/Helper/Version/VersionString.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace kxversion
{

namespace VersionStringDetail
{
bool IsDecimalDigit(wchar_t c)
{
  return c >= L'0' && c <= L'9';
}

// Digits only, and within 32 bits; anything else is not a number.
bool ReadUnsigned(const std::wstring& part, std::uint32_t& value)
{
  if (part.empty())
    return false;
  std::uint64_t result = 0;
  for (wchar_t c : part)
  {
    if (!IsDecimalDigit(c))
      return false;
    result = result * 10 + static_cast<std::uint64_t>(c - L'0');
    if (result > std::numeric_limits<std::uint32_t>::max())
      return false;
  }
  value = static_cast<std::uint32_t>(result);
  return true;
}
} // namespace VersionStringDetail

VersionString::VersionString(const std::wstring& text)
{
  Parse(text);
}

VersionString::~VersionString() = default;

void VersionString::Parse(const std::wstring& text)
{
  m_Text = text;

  std::wstring::size_type first = std::wstring::npos;
  std::wstring::size_type last = std::wstring::npos;
  for (std::wstring::size_type i = 0; i < text.size(); ++i)
  {
    if (VersionStringDetail::IsDecimalDigit(text[i]))
    {
      if (first == std::wstring::npos)
        first = i;
      last = i;
    }
  }
  if (first == std::wstring::npos)
    return;
  const std::wstring span = text.substr(first, last - first + 1);

  std::vector<std::wstring> parts;
  std::wstring current;
  for (wchar_t c : span)
  {
    if (c == L'.')
    {
      if (!current.empty())
        parts.push_back(current);
      current.clear();
    }
    else
      current += c;
  }
  if (!current.empty())
    parts.push_back(current);

  std::uint32_t* const fields[] = {&m_Major, &m_Minor, &m_Build};
  for (std::size_t i = 0; i < parts.size() && i < 3; ++i)
    VersionStringDetail::ReadUnsigned(parts[i], *fields[i]);
}

std::wstring VersionString::ToText()
{
  if (m_Text.empty())
    m_Text = VersionText(*this);
  return m_Text;
}

} // namespace kxversion
