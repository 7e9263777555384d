#pragma once

#include "Core/Helper/ServerMessages/ISharedUtilities.h"

#include <vector>

class FakeSharedUtilities : public kxshared::ISharedUtilities
{
public:
  std::wstring TranslateToWString(const std::string& stringId) override
  {
    return stringId == "IDS_LNG" ? language : std::wstring(stringId.begin(), stringId.end());
  }
  bool OpenURL(const std::wstring& url) override
  {
    opened.push_back(url);
    return true;
  }

  std::wstring language = L"de";
  std::vector<std::wstring> opened;
};
