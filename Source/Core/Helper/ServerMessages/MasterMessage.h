#pragma once

// A message the master server holds for the client, as read from its reply.

#include "Core/Helper/ServerMessages/CButtonPropertiesType.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kxgui
{

struct MasterMessage
{
  std::wstring text;
  std::wstring title;
  std::wstring url;
  std::wstring extraText27;
  uint32_t displayType = 0;
  std::wstring extraText22;
  bool noImmediateDisplay = false;
  std::vector<kxhelper::CButtonPropertiesType::ButtonProperties> buttons;
  uint32_t value29 = 0;
  bool dontShowOption = false;
  uint32_t messageId = 0;
  uint32_t receivedAt = 0;
  std::wstring extraText31;
  uint32_t windowHeight = 0;
  uint32_t windowWidth = 0;
  uint32_t target = 0;
  bool valid = false;
};

// Begins with "http://", "www." or "https://".
bool IsValidURL(const std::wstring& url);
bool IsMessageValid(const MasterMessage& message);
// Every backslash-n pair becomes a line feed.
std::wstring ReplaceNewlineEscapes(std::wstring text);

} // namespace kxgui
