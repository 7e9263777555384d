#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

// A property-list dictionary of booleans, texts (UTF-8) and arrays of texts, written in the
// XML property-list format (keys in sorted order, as the foundation framework writes them).
class KXPropertyList
{
public:
  using Value = std::variant<bool, std::string, std::vector<std::string>>;

  void setBool(const std::string& key, bool value);
  void setString(const std::string& key, const std::string& value);
  void setStringArray(const std::string& key, const std::vector<std::string>& value);
  // Adds every entry of the other dictionary, replacing entries with the same key.
  void addEntriesFrom(const KXPropertyList& other);

  bool has(const std::string& key) const;
  // nullptr when the key is absent.
  const Value* valueForKey(const std::string& key) const;
  size_t count() const { return m_Entries.size(); }

  // The XML form. False (with a reason) when a key or text holds a character that XML 1.0
  // cannot carry.
  bool toXML(std::string& xml, std::string& reason) const;
  // Writes the XML form to the file in place (KXSafeFile::writeFile, mode 0644).
  bool writeToFile(const std::string& path, std::string& reason) const;

private:
  std::map<std::string, Value> m_Entries;
};
