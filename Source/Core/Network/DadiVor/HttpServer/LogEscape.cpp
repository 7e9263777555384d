#include "Core/Network/DadiVor/HttpServer/LogEscape.h"

namespace kxdadivor
{

std::wstring EscapeForLog(const char* data, std::size_t size)
{
  static const wchar_t hex[] = L"0123456789ABCDEF";
  std::wstring text;
  text.reserve(size);
  for (std::size_t i = 0; i < size; ++i)
  {
    const unsigned char c = static_cast<unsigned char>(data[i]);
    switch (c)
    {
    case '\\':
      text += L"\\\\";
      break;
    case '\r':
      text += L"\\r";
      break;
    case '\n':
      text += L"\\n";
      break;
    case '\t':
      text += L"\\t";
      break;
    default:
      if (c >= 0x20 && c < 0x7F)
      {
        text += static_cast<wchar_t>(c);
      }
      else
      {
        text += L"\\x";
        text += hex[c >> 4];
        text += hex[c & 0x0F];
      }
    }
  }
  return text;
}

std::wstring EscapeForLog(const std::string& text)
{
  return EscapeForLog(text.data(), text.size());
}

} // namespace kxdadivor
