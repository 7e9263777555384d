#include "Core/Helper/Country/CountryPhoneData.h"

#include "Core/Helper/ByteArray/ByteReader.h"
#include "Core/Helper/ByteArray/ByteWriter.h"

#include <algorithm>
#include <locale>
#include <vector>

namespace kxhelper
{
namespace PhoneWidgetType
{

namespace CountryPhoneDataDetail
{

void PutText(ByteWriter& out, const std::wstring& text)
{
  // The count has 16 bits: a longer text is cut rather than written with a wrapped count.
  const size_t count = std::min<size_t>(text.size(), 0xFFFF);
  out.Write(static_cast<uint16_t>(count));
  for (size_t i = 0; i < count; ++i)
    out.Write(static_cast<uint16_t>(text[i]));
}

// A field cut off at the end reads as 0 and ends the reading: nothing after it is read.
class Reader
{
public:
  Reader(const unsigned char* data, uint64_t length)
    : m_Reader(data, length)
  {
  }

  template <typename T>
  uint32_t Read(bool& whole)
  {
    T value = 0;
    whole = m_Reader.Read(value);
    if (!whole)
      m_Reader.SkipToEnd();
    return value;
  }

  template <typename T>
  uint32_t Read()
  {
    bool whole = false;
    return Read<T>(whole);
  }

  std::wstring ReadText()
  {
    const uint32_t count = Read<uint16_t>();
    std::wstring text;
    text.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
      text.push_back(static_cast<wchar_t>(Read<uint16_t>()));
    return text;
  }

  std::wstring ReadTrailingText()
  {
    bool whole = false;
    const uint32_t count = Read<uint16_t>(whole);
    std::wstring text;
    if (!whole)
      return text;
    for (uint32_t i = 0; i < count && m_Reader.Has(2); ++i)
      text.push_back(static_cast<wchar_t>(Read<uint16_t>()));
    return text;
  }

private:
  ByteReader m_Reader;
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
  std::vector<unsigned char> bytes;
  ByteWriter out(bytes);
  out.Write(id);
  CountryPhoneDataDetail::PutText(out, countryName);
  CountryPhoneDataDetail::PutText(out, countryCode);
  CountryPhoneDataDetail::PutText(out, phoneNumber);
  CountryPhoneDataDetail::PutText(out, rate);
  out.Write(flags);
  CountryPhoneDataDetail::PutText(out, description);
  return MakeByteArrayTuple(bytes);
}

CountryPhoneData CountryPhoneData::Deserialize(const ByteArrayTuple& bytes)
{
  const uint64_t length = bytes.get<1>() ? bytes.get<0>() : 0;
  CountryPhoneDataDetail::Reader reader(bytes.get<1>().get(), length);
  CountryPhoneData data;
  data.id = reader.Read<uint32_t>();
  data.countryName = reader.ReadText();
  data.countryCode = reader.ReadText();
  data.phoneNumber = reader.ReadText();
  data.rate = reader.ReadText();
  data.flags = reader.Read<uint32_t>();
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
