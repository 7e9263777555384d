#include "Core/Helper/ServerMessages/CButtonPropertiesType.h"

namespace kxhelper
{

namespace CButtonPropertiesTypeFile
{

// Reads little-endian values; a byte past the end reads as zero.
class ZeroPaddedReader
{
public:
  ZeroPaddedReader(const unsigned char* bytes, uint64_t length) : m_Bytes(bytes), m_Length(length) {}

  uint64_t Read(unsigned width)
  {
    uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i)
    {
      const uint64_t at = m_Position + i;
      const uint64_t byte = (m_Bytes && at < m_Length) ? m_Bytes[at] : 0;
      value |= byte << (8 * i);
    }
    m_Position += width;
    return value;
  }

  std::wstring ReadText()
  {
    const auto count = static_cast<uint16_t>(Read(2));
    std::wstring text;
    text.reserve(count);
    for (uint16_t i = 0; i < count; ++i)
    {
      text.push_back(static_cast<wchar_t>(Read(2)));
    }
    return text;
  }

private:
  const unsigned char* m_Bytes;
  uint64_t m_Length;
  uint64_t m_Position = 0;
};

} // namespace CButtonPropertiesTypeFile

CButtonPropertiesType::ButtonProperties CButtonPropertiesType::ButtonPropertiesFromBytes(const ByteArrayTuple& bytes)
{
  CButtonPropertiesTypeFile::ZeroPaddedReader reader(bytes.get<1>().get(), bytes.get<0>());
  ButtonProperties button;
  button.ButtonId = static_cast<uint32_t>(reader.Read(4));
  button.Reserved = static_cast<uint32_t>(reader.Read(4));
  button.Action = static_cast<uint32_t>(reader.Read(4));
  button.Text = reader.ReadText();
  button.ActionArgument = reader.ReadText();
  button.TimerSeconds = static_cast<uint32_t>(reader.Read(4));
  return button;
}

} // namespace kxhelper
