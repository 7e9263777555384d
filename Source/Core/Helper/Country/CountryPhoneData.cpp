#include "Core/Helper/Country/CountryPhoneData.h"

#include <algorithm>
#include <locale>
#include <vector>

namespace kxhelper
{
namespace PhoneWidgetType
{

namespace CountryPhoneDataDetail
{

void PutU16(std::vector<unsigned char>& out, uint32_t value)
{
  out.push_back(static_cast<unsigned char>(value & 0xFF));
  out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void PutU32(std::vector<unsigned char>& out, uint32_t value)
{
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

void PutText(std::vector<unsigned char>& out, const std::wstring& text)
{
  // The count has 16 bits: a longer text is cut rather than written with a wrapped count.
  const size_t count = std::min<size_t>(text.size(), 0xFFFF);
  PutU16(out, static_cast<uint32_t>(count));
  for (size_t i = 0; i < count; ++i)
    PutU16(out, static_cast<uint32_t>(text[i]) & 0xFFFF);
}

class Reader
{
public:
  Reader(const unsigned char* data, uint64_t length) : m_Data(data), m_Length(length) {}

  bool Has(uint64_t bytes) const { return m_Position <= m_Length && m_Length - m_Position >= bytes; }

  uint32_t Read(unsigned width, bool& whole)
  {
    whole = Has(width);
    uint32_t value = 0;
    if (whole)
    {
      for (unsigned i = 0; i < width; ++i)
        value |= static_cast<uint32_t>(m_Data[m_Position + i]) << (8 * i);
    }
    m_Position += width;
    return value;
  }

  uint32_t Read(unsigned width)
  {
    bool whole = false;
    return Read(width, whole);
  }

  std::wstring ReadText()
  {
    const uint32_t count = Read(2);
    std::wstring text;
    text.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
      text.push_back(static_cast<wchar_t>(Read(2)));
    return text;
  }

  std::wstring ReadTrailingText()
  {
    bool whole = false;
    const uint32_t count = Read(2, whole);
    std::wstring text;
    if (!whole)
      return text;
    for (uint32_t i = 0; i < count && Has(2); ++i)
      text.push_back(static_cast<wchar_t>(Read(2)));
    return text;
  }

private:
  const unsigned char* m_Data;
  uint64_t m_Length;
  uint64_t m_Position = 0;
};

std::wstring Lowered(const std::wstring& text)
{
  std::wstring lowered = text;
  const auto& facet = std::use_facet<std::ctype<wchar_t>>(std::locale());
  for (wchar_t& c : lowered)
    c = facet.tolower(c);
  return lowered;
}

} // namespace CountryPhoneDataDetail

ByteArrayTuple CountryPhoneData::Serialize() const
{
  std::vector<unsigned char> out;
  CountryPhoneDataDetail::PutU32(out, id);
  CountryPhoneDataDetail::PutText(out, countryName);
  CountryPhoneDataDetail::PutText(out, countryCode);
  CountryPhoneDataDetail::PutText(out, phoneNumber);
  CountryPhoneDataDetail::PutText(out, rate);
  CountryPhoneDataDetail::PutU32(out, flags);
  CountryPhoneDataDetail::PutText(out, description);
  return MakeByteArrayTuple(out);
}

CountryPhoneData CountryPhoneData::Deserialize(const ByteArrayTuple& bytes)
{
  const uint64_t length = bytes.get<1>() ? bytes.get<0>() : 0;
  CountryPhoneDataDetail::Reader reader(bytes.get<1>().get(), length);
  CountryPhoneData data;
  data.id = reader.Read(4);
  data.countryName = reader.ReadText();
  data.countryCode = reader.ReadText();
  data.phoneNumber = reader.ReadText();
  data.rate = reader.ReadText();
  data.flags = reader.Read(4);
  data.description = reader.ReadTrailingText();
  return data;
}

bool CountryPhoneData::operator<(const CountryPhoneData& other) const
{
  const bool mineLast = countryCode == L"-2";
  const bool otherLast = other.countryCode == L"-2";
  if (mineLast != otherLast)
    return otherLast;
  return CountryPhoneDataDetail::Lowered(countryName) < CountryPhoneDataDetail::Lowered(other.countryName);
}

bool CountryPhoneData::operator==(const CountryPhoneData& other) const
{
  return id == other.id && countryName == other.countryName && countryCode == other.countryCode &&
         phoneNumber == other.phoneNumber && rate == other.rate && flags == other.flags &&
         isZelioNumber == other.isZelioNumber && description == other.description;
}

bool CountryPhoneData::MatchesFilter(uint64_t mask) const
{
  if (!isZelioNumber)
    return true;
  if (((mask & 4) != 0 && (flags & 4) != 0) || ((mask & 2) != 0 && (flags & 8) != 0))
    return true;
  if ((mask & 0x1F) != 0)
    return false;
  return (flags & 8) != 0;
}

ByteArrayTuple CountryPhoneDataToByteArray(const CountryPhoneData& data)
{
  return data.Serialize();
}

CountryPhoneData CountryPhoneDataFromByteArray(const ByteArrayTuple& bytes)
{
  return CountryPhoneData::Deserialize(bytes);
}

} // namespace PhoneWidgetType
} // namespace kxhelper
