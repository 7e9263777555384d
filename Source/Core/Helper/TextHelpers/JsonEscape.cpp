#include "Core/Helper/TextHelpers/JsonEscape.h"

namespace kxhelper
{

std::string JsonEscapeString(const std::string& text, bool quoted)
{
  std::string result;
  result.reserve(text.size() + 2);
  if (quoted)
    result += '"';
  for (const char c : text)
  {
    char escaped = 0;
    switch (c)
    {
    case '\b':
      escaped = 'b';
      break;
    case '\t':
      escaped = 't';
      break;
    case '\n':
      escaped = 'n';
      break;
    case '\f':
      escaped = 'f';
      break;
    case '\r':
      escaped = 'r';
      break;
    case '"':
      escaped = '"';
      break;
    case '/':
      escaped = '/';
      break;
    case '\\':
      escaped = '\\';
      break;
    default:
      break;
    }
    if (escaped != 0)
    {
      result += '\\';
      result += escaped;
    }
    else
      result += c;
  }
  if (quoted)
    result += '"';
  return result;
}

} // namespace kxhelper
