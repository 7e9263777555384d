#pragma once

// Translation and URL opening of the shared utilities layer.

#include <string>

namespace kxshared
{

class ISharedUtilities
{
public:
  virtual ~ISharedUtilities();
  // The translated text of the string id ("IDS_LNG" gives the language code).
  virtual std::wstring TranslateToWString(const std::string& stringId) = 0;
  // Opens the URL with the system's default handler as one argument, never through a shell;
  // true when it was opened.
  virtual bool OpenURL(const std::wstring& url) = 0;
};

} // namespace kxshared
