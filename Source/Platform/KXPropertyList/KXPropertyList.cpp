#include "Platform/KXPropertyList/KXPropertyList.h"

#include "Platform/KXInstallation/KXSafeFile.h"

namespace KXPropertyListDetail
{

bool AppendEscaped(std::string& out, const std::string& text, std::string& reason)
{
  for (const char c : text)
  {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
    {
      reason = "a text holds a control character that XML cannot carry";
      return false;
    }
    switch (c)
    {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    default:
      out += c;
      break;
    }
  }
  return true;
}

bool AppendString(std::string& out, const char* indent, const std::string& text, std::string& reason)
{
  out += indent;
  out += "<string>";
  if (!AppendEscaped(out, text, reason))
    return false;
  out += "</string>\n";
  return true;
}

} // namespace KXPropertyListDetail

void KXPropertyList::setBool(const std::string& key, bool value)
{
  m_Entries[key] = value;
}

void KXPropertyList::setString(const std::string& key, const std::string& value)
{
  m_Entries[key] = value;
}

void KXPropertyList::setStringArray(const std::string& key, const std::vector<std::string>& value)
{
  m_Entries[key] = value;
}

void KXPropertyList::addEntriesFrom(const KXPropertyList& other)
{
  for (const auto& entry : other.m_Entries)
    m_Entries[entry.first] = entry.second;
}

bool KXPropertyList::has(const std::string& key) const
{
  return m_Entries.count(key) != 0;
}

const KXPropertyList::Value* KXPropertyList::valueForKey(const std::string& key) const
{
  const auto found = m_Entries.find(key);
  return found == m_Entries.end() ? nullptr : &found->second;
}

bool KXPropertyList::toXML(std::string& xml, std::string& reason) const
{
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n"
      "<dict>\n";
  for (const auto& entry : m_Entries)
  {
    out += "\t<key>";
    if (!KXPropertyListDetail::AppendEscaped(out, entry.first, reason))
      return false;
    out += "</key>\n";
    if (const bool* flag = std::get_if<bool>(&entry.second))
    {
      out += *flag ? "\t<true/>\n" : "\t<false/>\n";
    }
    else if (const std::string* text = std::get_if<std::string>(&entry.second))
    {
      if (!KXPropertyListDetail::AppendString(out, "\t", *text, reason))
        return false;
    }
    else
    {
      const auto& items = std::get<std::vector<std::string>>(entry.second);
      if (items.empty())
      {
        out += "\t<array/>\n";
        continue;
      }
      out += "\t<array>\n";
      for (const std::string& item : items)
      {
        if (!KXPropertyListDetail::AppendString(out, "\t\t", item, reason))
          return false;
      }
      out += "\t</array>\n";
    }
  }
  out += "</dict>\n</plist>\n";
  xml.swap(out);
  return true;
}

bool KXPropertyList::writeToFile(const std::string& path, std::string& reason) const
{
  std::string xml;
  if (!toXML(xml, reason))
    return false;
  return KXSafeFile::writeFile(path, xml, 0644, reason);
}
