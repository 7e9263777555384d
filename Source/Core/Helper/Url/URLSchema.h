#pragma once

#include <map>
#include <string>

namespace kxurlutils
{

// A link the program is opened with, split into its path and its query parameters:
// "join?id=123&pw=a%20b" gives the path "join" and id = 123, pw = "a b".
class URLSchema
{
public:
  explicit URLSchema(const std::wstring& link);

  const std::wstring& GetPath() const { return m_Path; }
  const std::map<std::wstring, std::wstring>& GetParameters() const { return m_Parameters; }
  // True and the value when the key is present; the value is untouched otherwise.
  bool GetParameter(const std::wstring& key, std::wstring& value) const;

private:
  void DecodeURLSchema(const std::wstring& link);

  std::wstring m_Path;
  std::map<std::wstring, std::wstring> m_Parameters;
};

} // namespace kxurlutils
