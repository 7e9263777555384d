#pragma once

#include <optional>
#include <string>

// The user's current locale, as the C library's environment names it.
class KXLocale
{
public:
  // The first non-empty of $LC_ALL, $LC_MESSAGES and $LANG (the language the user reads the
  // program in, with its region); none when all are unset or empty.
  static std::optional<std::string> currentLocaleIdentifier();
  // The region part of a locale name such as "de_DE.UTF-8@euro" ("DE"), "pt-BR" ("BR") or
  // "es_419" ("419"); none for "C", "POSIX" and names without a region.
  static std::optional<std::string> countryCode(const std::string& localeIdentifier);
  static std::optional<std::string> currentCountryCode();
};
