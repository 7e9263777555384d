#pragma once

#include <exception>
#include <string>

namespace kxstd
{

// Base of every exception the program throws itself: a UTF-8 message and an integer code.
class CException : public std::exception
{
public:
  explicit CException(int code) noexcept;
  CException(int code, const std::string& message) noexcept;
  explicit CException(const std::string& message) noexcept;
  explicit CException(const char* message) noexcept;
  // A wide text that is not valid Unicode gives an empty message.
  explicit CException(const std::wstring& message) noexcept;
  ~CException() override = default;

  const char* what() const noexcept override;
  int GetErrorCode() const noexcept { return m_ErrorCode; }

private:
  std::string m_Message;
  int m_ErrorCode = 0;
};

class CSerializationException : public CException
{
public:
  CSerializationException() noexcept
    : CException(9)
  {
  }
};

} // namespace kxstd
