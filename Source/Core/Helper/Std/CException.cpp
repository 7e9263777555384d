#include "Core/Helper/Std/CException.h"

#include "Core/Helper/TextHelpers/StringConversion.h"

namespace kxstd
{

CException::CException(int code) noexcept
  : m_ErrorCode(code)
{
}

CException::CException(int code, const std::string& message) noexcept
  : m_ErrorCode(code)
{
  try
  {
    m_Message = message;
  }
  catch (...)
  {
  }
}

CException::CException(const std::string& message) noexcept
  : CException(0, message)
{
}

CException::CException(const char* message) noexcept
  : CException(0, std::string(message ? message : ""))
{
}

CException::CException(const std::wstring& message) noexcept
{
  try
  {
    m_Message = WStringToUtf8Strict(message);
  }
  catch (...)
  {
    m_Message.clear();
  }
}

const char* CException::what() const noexcept
{
  return m_Message.c_str();
}

} // namespace kxstd
