#include "Core/Helper/MasterRequests/MasterCommand.h"

#include "Core/Helper/ByteArray/UniqueByteCopy.h"

#include <cstring>
#include <utility>

namespace kxhelper
{

MasterCommand::MasterCommand(const MasterCommand& other)
  : m_DataLength(other.m_Data ? other.m_DataLength : 0)
  , m_Data(CopyToUniqueBuffer(other.m_Data.get(), other.m_DataLength))
  , m_Dirty(other.m_Dirty)
  , m_Params(other.m_Params)
  , m_Text(other.m_Text)
{
}

MasterCommand& MasterCommand::operator=(const MasterCommand& other)
{
  if (this != &other)
  {
    MasterCommand copy(other);
    *this = std::move(copy);
  }
  return *this;
}

MasterCommand::MasterCommand(MasterCommand&& other) noexcept
  : m_DataLength(std::exchange(other.m_DataLength, 0))
  , m_Data(std::move(other.m_Data))
  , m_Dirty(other.m_Dirty)
  , m_Params(std::move(other.m_Params))
  , m_Text(std::move(other.m_Text))
{
}

MasterCommand& MasterCommand::operator=(MasterCommand&& other) noexcept
{
  if (this != &other)
  {
    m_DataLength = std::exchange(other.m_DataLength, 0);
    m_Data = std::move(other.m_Data);
    m_Dirty = other.m_Dirty;
    m_Params = std::move(other.m_Params);
    m_Text = std::move(other.m_Text);
  }
  return *this;
}

MasterCommand::~MasterCommand() = default;

void MasterCommand::SetParam(const std::wstring& key, const std::wstring& value, bool overwrite)
{
  // Only ASCII letters are lowered: the C library's tolower is not defined for wide characters
  // beyond one byte, and leaves all others alone in the C locale.
  std::wstring lowered = key;
  for (wchar_t& c : lowered)
  {
    if (c >= L'A' && c <= L'Z')
      c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  if (!overwrite && m_Params.count(lowered) != 0)
    return;
  std::wstring stored = value;
  for (wchar_t& c : stored)
  {
    if (c == L'&')
      c = L'_';
  }
  m_Params[lowered] = std::move(stored);
  m_Dirty = true;
}

void MasterCommand::SetParamNumber(const std::wstring& key, int64_t value)
{
  SetParam(key, std::to_wstring(value), false);
}

std::wstring MasterCommand::ToString()
{
  if (m_Dirty)
  {
    m_Text.clear();
    for (const auto& [key, value] : m_Params)
    {
      if (!m_Text.empty())
        m_Text += L"&";
      m_Text += key;
      m_Text += L"=";
      m_Text += value;
    }
    m_Dirty = false;
  }
  return m_Text;
}

void MasterCommand::SetData(const void* bytes, uint32_t length)
{
  m_Data = CopyToUniqueBuffer(static_cast<const unsigned char*>(bytes), length);
  m_DataLength = m_Data ? length : 0;
}

} // namespace kxhelper
