#include "Platform/UserDefaults/KXUserDefaults.h"

#include "Platform/ZIVizorovodu/KXProcessInfo.h"

const KXUserDefaults& KXUserDefaults::standardUserDefaults()
{
  static const KXUserDefaults defaults(KXProcessInfo::arguments());
  return defaults;
}

KXUserDefaults::KXUserDefaults(const std::vector<std::string>& arguments)
{
  // A key is an argument that starts with one "-" ("--name" is another program's long option);
  // its value is the argument after it. The first occurrence of a key counts.
  for (size_t i = 1; i + 1 < arguments.size(); ++i)
  {
    const std::string& argument = arguments[i];
    if (argument.size() < 2 || argument[0] != '-' || argument[1] == '-')
      continue;
    m_Arguments.emplace(argument.substr(1), arguments[i + 1]);
    ++i;
  }
}

std::optional<std::string> KXUserDefaults::stringForKey(const std::string& key) const
{
  const auto found = m_Arguments.find(key);
  if (found == m_Arguments.end())
    return std::nullopt;
  return found->second;
}

bool KXUserDefaults::boolForKey(const std::string& key) const
{
  const std::optional<std::string> value = stringForKey(key);
  return value && boolValue(*value);
}

bool KXUserDefaults::boolValue(const std::string& text)
{
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
    ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    ++i;
  while (i < text.size() && text[i] == '0')
    ++i;
  if (i >= text.size())
    return false;
  const char c = text[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}
