#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// The argument domain of the user defaults: "-Key Value" pairs given on the command line, for
// example "-RunAsAgent YES" or "-Module Host". Arguments starting with "--" are no keys.
class KXUserDefaults
{
public:
  // The defaults of the running process, read from its command line once.
  static const KXUserDefaults& standardUserDefaults();

  // Builds the argument domain from a command line, the program first.
  explicit KXUserDefaults(const std::vector<std::string>& arguments);

  std::optional<std::string> stringForKey(const std::string& key) const;
  // A missing key is false; a text is true when, after blanks, an optional sign and leading
  // zeros, it starts with "Y", "y", "T", "t" or a digit 1-9.
  bool boolForKey(const std::string& key) const;

  static bool boolValue(const std::string& text);

private:
  std::map<std::string, std::string> m_Arguments;
};
