#include "Platform/KXLocale/KXLocale.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace KXLocaleDetail
{

bool AllOf(const std::string& text, int (*test)(int))
{
  for (const char c : text)
  {
    if (!test(static_cast<unsigned char>(c)))
      return false;
  }
  return !text.empty();
}

} // namespace KXLocaleDetail

std::optional<std::string> KXLocale::currentLocaleIdentifier()
{
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
  {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0')
      return std::string(value);
  }
  return std::nullopt;
}

std::optional<std::string> KXLocale::countryCode(const std::string& localeIdentifier)
{
  std::string name = localeIdentifier.substr(0, localeIdentifier.find_first_of(".@"));
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (start <= name.size())
  {
    std::string::size_type end = name.find_first_of("_-", start);
    if (end == std::string::npos)
      end = name.size();
    parts.push_back(name.substr(start, end - start));
    start = end + 1;
  }
  // language, then an optional four-letter script, then the region: two letters or three digits.
  for (size_t i = 1; i < parts.size() && i <= 2; ++i)
  {
    const std::string& part = parts[i];
    if (part.size() == 4 && KXLocaleDetail::AllOf(part, &isalpha))
      continue;
    if ((part.size() == 2 && KXLocaleDetail::AllOf(part, &isalpha)) ||
        (part.size() == 3 && KXLocaleDetail::AllOf(part, &isdigit)))
      return part;
    break;
  }
  return std::nullopt;
}

std::optional<std::string> KXLocale::currentCountryCode()
{
  const std::optional<std::string> identifier = currentLocaleIdentifier();
  if (!identifier)
    return std::nullopt;
  return countryCode(*identifier);
}
