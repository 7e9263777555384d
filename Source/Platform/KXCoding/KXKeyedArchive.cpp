#include "Platform/KXCoding/KXKeyedArchive.h"

void KXKeyedArchive::encodeObject(const std::optional<std::string>& value, const std::string& key)
{
  m_Values[key] = value;
}

std::optional<std::string> KXKeyedArchive::decodeObjectForKey(const std::string& key) const
{
  const auto found = m_Values.find(key);
  return found == m_Values.end() ? std::nullopt : found->second;
}

bool KXKeyedArchive::containsValueForKey(const std::string& key) const
{
  return m_Values.count(key) != 0;
}

void KXKeyedArchive::removeObjectForKey(const std::string& key)
{
  m_Values.erase(key);
}
