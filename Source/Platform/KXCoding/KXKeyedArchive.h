#pragma once

#include <map>
#include <optional>
#include <string>

// A keyed archive of texts: what an object encodes under its keys and decodes again. A value
// encoded as none is kept as none, and a key never encoded decodes as none.
class KXKeyedArchive
{
public:
  void encodeObject(const std::optional<std::string>& value, const std::string& key);
  std::optional<std::string> decodeObjectForKey(const std::string& key) const;
  bool containsValueForKey(const std::string& key) const;
  void removeObjectForKey(const std::string& key);

private:
  std::map<std::string, std::optional<std::string>> m_Values;
};
