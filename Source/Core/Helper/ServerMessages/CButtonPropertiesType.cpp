#include "Core/Helper/ServerMessages/CButtonPropertiesType.h"

#include "Core/Helper/ByteArray/ByteReader.h"

namespace kxhelper
{

namespace CButtonPropertiesTypeFile
{

// A count of UTF-16 units, then the units.
std::wstring ReadText(ByteReader& reader)
{
  const uint16_t count = reader.ReadZeroPadded<uint16_t>();
  std::wstring text;
  text.reserve(count);
  for (uint16_t i = 0; i < count; ++i)
    text.push_back(static_cast<wchar_t>(reader.ReadZeroPadded<uint16_t>()));
  return text;
}

} // namespace CButtonPropertiesTypeFile

CButtonPropertiesType::ButtonProperties CButtonPropertiesType::ButtonPropertiesFromBytes(const ByteArrayTuple& bytes)
{
  ByteReader reader(bytes.get<1>().get(), bytes.get<0>());
  ButtonProperties button;
  button.ButtonId = reader.ReadZeroPadded<uint32_t>();
  button.Reserved = reader.ReadZeroPadded<uint32_t>();
  button.Action = reader.ReadZeroPadded<uint32_t>();
  button.Text = CButtonPropertiesTypeFile::ReadText(reader);
  button.ActionArgument = CButtonPropertiesTypeFile::ReadText(reader);
  button.TimerSeconds = reader.ReadZeroPadded<uint32_t>();
  return button;
}

} // namespace kxhelper
