#include "Core/Helper/ServerMessages/MasterMessage.h"

namespace kxgui
{

bool IsValidURL(const std::wstring& url)
{
  return url.rfind(L"http://", 0) == 0 || url.rfind(L"www.", 0) == 0 || url.rfind(L"https://", 0) == 0;
}

bool IsMessageValid(const MasterMessage& message)
{
  if (message.displayType == 2 && !IsValidURL(message.url))
  {
    return false;
  }
  for (const auto& button : message.buttons)
  {
    if (button.Action == kxhelper::CButtonPropertiesType::ActionBrowser && !IsValidURL(button.ActionArgument))
    {
      return false;
    }
  }
  switch (message.displayType)
  {
  case 1:
  case 4:
    return true;
  case 2:
    return message.windowHeight >= 1 && message.windowHeight <= 5000 && message.windowWidth >= 1 &&
           message.windowWidth <= 5000;
  case 5:
    return !message.text.empty();
  default:
    return false;
  }
}

std::wstring ReplaceNewlineEscapes(std::wstring text)
{
  // A line feed never forms a new pair with what precedes it, so the search goes on from the
  // replacement; a doubled backslash before "n" leaves one backslash and a line feed.
  for (auto at = text.find(L"\\n"); at != std::wstring::npos; at = text.find(L"\\n", at))
  {
    text.replace(at, 2, 1, L'\n');
  }
  return text;
}

} // namespace kxgui
