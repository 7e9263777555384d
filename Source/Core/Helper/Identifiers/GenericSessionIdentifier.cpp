#include "Core/Helper/Identifiers/GenericSessionIdentifier.h"

#include <boost/algorithm/string/trim.hpp>

#include <cstdio>
#include <cwctype>
#include <limits>
#include <locale>
#include <tuple>

namespace kxhelper
{

namespace GenericSessionIdentifierDetail
{

// A decimal signed 32-bit number that fills the whole text: optional sign, then digits only.
bool ParseInt32(const std::wstring& text, int32_t& value)
{
  size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == L'+' || text[pos] == L'-'))
  {
    negative = text[pos] == L'-';
    ++pos;
  }
  if (pos == text.size())
    return false;
  const int64_t limit =
      negative ? -int64_t(std::numeric_limits<int32_t>::min()) : int64_t(std::numeric_limits<int32_t>::max());
  int64_t magnitude = 0;
  for (; pos < text.size(); ++pos)
  {
    const wchar_t c = text[pos];
    if (c < L'0' || c > L'9')
      return false;
    magnitude = magnitude * 10 + (c - L'0');
    if (magnitude > limit)
      return false;
  }
  value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

} // namespace GenericSessionIdentifierDetail

GenericSessionIdentifier::GenericSessionIdentifier(wchar_t kind, const std::wstring& literal)
  : m_Literal(literal)
  , m_Kind(kind)
{
}

GenericSessionIdentifier::GenericSessionIdentifier(wchar_t kind, const std::wstring& literal, int32_t id)
  : m_Literal(literal)
  , m_Kind(kind)
  , m_Id(id)
{
}

GenericSessionIdentifier::GenericSessionIdentifier(wchar_t kind, const std::wstring& literal, const std::wstring& input)
  : m_Literal(literal)
  , m_Kind(kind)
{
  // Blanks as the global locale classifies them.
  std::wstring text = boost::algorithm::trim_copy(input, std::locale());
  if (text == m_Literal)
  {
    m_IsLiteral = true;
    return;
  }
  if (text.empty() || static_cast<wchar_t>(std::towlower(static_cast<wint_t>(text[0]))) != m_Kind)
    return;
  // Dashes are only for reading, wherever they stand.
  std::wstring digits;
  digits.reserve(text.size());
  for (size_t i = 1; i < text.size(); ++i)
  {
    if (text[i] != L'-')
      digits.push_back(text[i]);
  }
  int32_t id = 0;
  if (GenericSessionIdentifierDetail::ParseInt32(digits, id))
    m_Id = id;
}

GenericSessionIdentifier::~GenericSessionIdentifier() = default;

std::wstring GenericSessionIdentifier::ToString() const
{
  if (m_IsLiteral)
    return m_Literal;
  wchar_t buffer[64];
  std::swprintf(buffer, sizeof buffer / sizeof buffer[0], L"%02d-%03d-%03d", m_Id / 1000000, m_Id % 1000000 / 1000,
                m_Id % 1000);
  return std::wstring(1, m_Kind) + buffer;
}

std::wstring GenericSessionIdentifier::ToCompactString() const
{
  wchar_t buffer[32];
  std::swprintf(buffer, sizeof buffer / sizeof buffer[0], L"%08d", m_Id);
  return std::wstring(1, m_Kind) + buffer;
}

bool GenericSessionIdentifier::operator==(const GenericSessionIdentifier& other) const
{
  return m_Kind == other.m_Kind && m_Id == other.m_Id && m_IsLiteral == other.m_IsLiteral &&
         m_Literal == other.m_Literal;
}

bool GenericSessionIdentifier::operator<(const GenericSessionIdentifier& other) const
{
  return std::tie(m_Kind, m_Id, m_IsLiteral, m_Literal) <
         std::tie(other.m_Kind, other.m_Id, other.m_IsLiteral, other.m_Literal);
}

} // namespace kxhelper
