#pragma once

#include "Core/Helper/Version/BuildVersion.h"

#include <string>

namespace kxversion
{

// A version read from a text, keeping that text.
class VersionString : public BuildVersion
{
public:
  VersionString() = default;
  explicit VersionString(const std::wstring& text);
  VersionString(const VersionString&) = default;
  VersionString& operator=(const VersionString&) = default;
  ~VersionString() override;

  // Keeps the text and reads major, minor and build from the span between its first and last
  // decimal digit, split at dots (adjacent dots count as one). A missing part or one that is not
  // a number leaves its field as it was; parts after the third are ignored. The extra text is
  // not touched.
  virtual void Parse(const std::wstring& text);

  // The kept text; when there is none, VersionText of the numbers, which is then kept.
  std::wstring ToText();

  bool IsValid() const { return IsSet(); }

private:
  std::wstring m_Text;
};

} // namespace kxversion
