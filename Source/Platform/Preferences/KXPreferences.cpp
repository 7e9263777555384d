#include "Platform/Preferences/KXPreferences.h"

#include "Platform/KXInstallation/KXSafeFile.h"
#include "Platform/Paths/XdgPaths.h"

#include <plist/plist.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>

namespace KXPreferencesDetail
{

using Dictionary = KXPreferenceValue::Dictionary;

// Owns a libplist tree.
class PlistHolder
{
public:
  PlistHolder() = default;
  explicit PlistHolder(plist_t node)
    : m_Node(node)
  {
  }
  PlistHolder(const PlistHolder&) = delete;
  PlistHolder& operator=(const PlistHolder&) = delete;
  ~PlistHolder() { reset(); }

  plist_t get() const { return m_Node; }
  plist_t release()
  {
    plist_t node = m_Node;
    m_Node = nullptr;
    return node;
  }
  plist_t* out()
  {
    reset();
    return &m_Node;
  }
  void reset(plist_t node = nullptr)
  {
    if (m_Node)
      plist_free(m_Node);
    m_Node = node;
  }

private:
  plist_t m_Node = nullptr;
};

// What identifies one version of a file on disk, so that a change by another process is seen.
struct FileStamp
{
  bool exists = false;
  bool regular = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long modifiedSeconds = 0;
  long modifiedNanoseconds = 0;

  bool operator==(const FileStamp& other) const
  {
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
  }
  bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

FileStamp StampOf(const std::string& path)
{
  FileStamp stamp;
  struct stat info
  {
  };
  if (::stat(path.c_str(), &info) != 0)
    return stamp;
  stamp.exists = true;
  stamp.regular = S_ISREG(info.st_mode);
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.size = info.st_size;
  stamp.modifiedSeconds = info.st_mtim.tv_sec;
  stamp.modifiedNanoseconds = info.st_mtim.tv_nsec;
  return stamp;
}

// One preference domain as this process holds it. The libplist tree is what the file holds
// (checked and cleaned when read); values are converted when asked for, and a write serializes
// the tree with this process's changes applied, as a plain libplist read-modify-write would.
struct Domain
{
  std::mutex mutex;
  std::string path;
  bool machineScope = false;
  bool loaded = false;
  // The file was there but could not be used; it is moved aside before the first write.
  bool damaged = false;
  PlistHolder tree;
  // The tree's top-level entries by key: libplist finds the entries of a dictionary it read by
  // walking them all.
  std::unordered_map<std::string, plist_t> index;
  FileStamp stamp;
  // Top-level keys changed here and not yet written: the new value, or nothing for a removal.
  std::map<std::string, std::optional<KXPreferenceValue>> pending;
};

using DomainKey = std::tuple<std::string, KXPreferences::User, KXPreferences::Host>;

struct Registry
{
  std::mutex mutex;
  // Transparent: a lookup compares the caller's identifier in place instead of copying it.
  std::map<DomainKey, std::shared_ptr<Domain>, std::less<>> domains;
  KXPreferences::ProblemHandler problemHandler;
};

Registry& GetRegistry()
{
  static Registry registry;
  return registry;
}

void Report(const std::vector<std::string>& problems)
{
  if (problems.empty())
    return;
  KXPreferences::ProblemHandler handler;
  {
    std::lock_guard<std::mutex> lock(GetRegistry().mutex);
    handler = GetRegistry().problemHandler;
  }
  if (handler)
    for (const std::string& problem : problems)
      handler(problem);
}

// The domain, made on first use; nothing when it has no file path.
std::shared_ptr<Domain> FindDomain(const std::string& applicationID, KXPreferences::User user, KXPreferences::Host host)
{
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  const auto found = registry.domains.find(std::tie(applicationID, user, host));
  if (found != registry.domains.end() && found->second)
    return found->second;
  std::shared_ptr<Domain>& slot = registry.domains[DomainKey(applicationID, user, host)];
  if (!slot)
  {
    const std::string path = KXPreferences::filePath(applicationID, user, host);
    if (path.empty())
    {
      registry.domains.erase(DomainKey(applicationID, user, host));
      return nullptr;
    }
    slot = std::make_shared<Domain>();
    slot->path = path;
    slot->machineScope = user == KXPreferences::User::AnyUser;
  }
  return slot;
}

// --- Texts: property lists are XML 1.0, which carries only some code points, as UTF-8 ---

bool IsXmlCodePoint(uint32_t c)
{
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// Finds malformed UTF-8, the code points XML cannot hold, and CR line ends (XML readers turn a
// line end of CR LF or a lone CR into LF, so what a domain holds would not be what a reader of
// its file gets). With clean given, writes the text without the first two and with LF line ends;
// without it, stops at the first finding. True when something was found.
bool ScanText(const char* data, size_t size, std::string* clean)
{
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  bool changed = false;
  size_t i = 0;
  while (i < size)
  {
    const unsigned char lead = bytes[i];
    if (lead >= 0x20 && lead < 0x80)
    {
      if (clean)
        clean->push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    size_t length = 0;
    uint32_t c = 0;
    if (lead < 0x80)
    {
      length = 1;
      c = lead;
    }
    else if (lead >= 0xC2 && lead <= 0xDF)
    {
      length = 2;
      c = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
      length = 3;
      c = lead & 0x0F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
      length = 4;
      c = lead & 0x07;
    }
    bool valid = length != 0 && i + length <= size;
    for (size_t k = 1; valid && k < length; ++k)
    {
      if ((bytes[i + k] & 0xC0) != 0x80)
        valid = false;
      else
        c = (c << 6) | (bytes[i + k] & 0x3F);
    }
    // Overlong forms and values beyond Unicode.
    if (valid && ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF))))
      valid = false;
    if (valid && c != 0xD && IsXmlCodePoint(c))
    {
      if (clean)
        clean->append(data + i, length);
      i += length;
      continue;
    }
    changed = true;
    if (!clean)
      return true;
    if (valid && c == 0xD && (i + 1 >= size || bytes[i + 1] != 0xA))
      clean->push_back('\n');
    i += valid ? length : 1;
  }
  return changed;
}

// Cleans the text as ScanText describes; true when it changed.
bool SanitizeText(std::string& text)
{
  if (!ScanText(text.data(), text.size(), nullptr))
    return false;
  std::string clean;
  ScanText(text.data(), text.size(), &clean);
  text.swap(clean);
  return true;
}

bool IsCleanText(const char* text, size_t length)
{
  return !ScanText(text, length, nullptr);
}

bool SanitizeValue(KXPreferenceValue& value);

bool SanitizeDictionary(Dictionary& dictionary)
{
  bool changed = false;
  for (auto it = dictionary.begin(); it != dictionary.end();)
  {
    changed = SanitizeValue(it->second) || changed;
    std::string key = it->first;
    if (!SanitizeText(key))
    {
      ++it;
      continue;
    }
    changed = true;
    KXPreferenceValue moved = std::move(it->second);
    it = dictionary.erase(it);
    dictionary.emplace(std::move(key), std::move(moved));
  }
  return changed;
}

bool SanitizeValue(KXPreferenceValue& value)
{
  switch (value.type())
  {
  case KXPreferenceValue::Type::String:
  {
    std::string text = value.stringValue();
    if (!SanitizeText(text))
      return false;
    value = KXPreferenceValue::string(std::move(text));
    return true;
  }
  case KXPreferenceValue::Type::Array:
  {
    bool changed = false;
    for (KXPreferenceValue& element : value.arrayValue())
      changed = SanitizeValue(element) || changed;
    return changed;
  }
  case KXPreferenceValue::Type::Dictionary:
    return SanitizeDictionary(value.dictionaryValue());
  default:
    return false;
  }
}

// --- Nesting: libplist reads nested arrays and dictionaries recursively and runs out of stack
// on deep input, so the depth is bounded before libplist sees the bytes. The bound is taken
// generously: every "<array" and "<dict" that does not close itself opens a level; only the
// closing tags outside comments and character data close one; other declarations ("<!" other
// than a comment, character data or a DOCTYPE without an internal subset) are refused.

bool IsNameEnd(char c)
{
  return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool CheckNesting(const std::string& xml, std::string& reason)
{
  const char* p = xml.data();
  const char* const end = p + xml.size();
  const auto startsWith = [&](const char* at, const char* text) {
    const size_t length = std::strlen(text);
    return static_cast<size_t>(end - at) >= length && std::memcmp(at, text, length) == 0;
  };
  const auto skipPast = [&](const char* from, const char* text) -> const char* {
    const char* found = std::search(from, end, text, text + std::strlen(text));
    return found == end ? end : found + std::strlen(text);
  };
  int depth = 0;
  while (p < end)
  {
    p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p)));
    if (p == nullptr)
      break;
    if (startsWith(p, "<!--"))
    {
      p = skipPast(p + 4, "-->");
      continue;
    }
    if (startsWith(p, "<![CDATA["))
    {
      p = skipPast(p + 9, "]]>");
      continue;
    }
    if (startsWith(p, "<!"))
    {
      const char* close = static_cast<const char*>(std::memchr(p, '>', static_cast<size_t>(end - p)));
      const char* subset =
          static_cast<const char*>(std::memchr(p, '[', static_cast<size_t>((close ? close : end) - p)));
      if (!startsWith(p, "<!DOCTYPE") || subset != nullptr)
      {
        reason = "holds markup that a property list does not use";
        return false;
      }
      p = close ? close + 1 : end;
      continue;
    }
    if ((startsWith(p, "</array") && p + 7 < end && IsNameEnd(p[7])) ||
        (startsWith(p, "</dict") && p + 6 < end && IsNameEnd(p[6])))
    {
      --depth;
      p += 2;
      continue;
    }
    const bool array = startsWith(p, "<array") && p + 6 < end && IsNameEnd(p[6]);
    const bool dict = startsWith(p, "<dict") && p + 5 < end && IsNameEnd(p[5]);
    if (!array && !dict)
    {
      ++p;
      continue;
    }
    // Find the end of the tag, quotes honoured, to tell "<array/>" from "<array>".
    const char* q = p + 1;
    char quote = 0;
    for (; q < end; ++q)
    {
      if (quote != 0)
      {
        if (*q == quote)
          quote = 0;
      }
      else if (*q == '"' || *q == '\'')
        quote = *q;
      else if (*q == '>')
        break;
    }
    const bool selfClosing = q < end && q[-1] == '/';
    if (!selfClosing && ++depth > KXPreferences::MaximumNestingDepth)
    {
      reason = "is nested more than " + std::to_string(KXPreferences::MaximumNestingDepth) + " levels deep";
      return false;
    }
    p = q;
  }
  return true;
}

// --- Conversion between libplist nodes and values ---

// Calls visit(key, item) for each entry of a dictionary, in order, until visit returns false;
// key is null for an entry without one. False when the dictionary cannot be walked or visit
// stopped the walk.
template <typename Visit>
bool ForEachDictionaryItem(plist_t node, std::string& reason, Visit visit)
{
  plist_dict_iter iterator = nullptr;
  plist_dict_new_iter(node, &iterator);
  if (iterator == nullptr)
  {
    reason = "cannot walk a dictionary";
    return false;
  }
  bool ok = true;
  for (;;)
  {
    char* key = nullptr;
    plist_t item = nullptr;
    plist_dict_next_item(node, iterator, &key, &item);
    if (item == nullptr)
    {
      std::free(key);
      break;
    }
    ok = visit(static_cast<const char*>(key), item);
    std::free(key);
    if (!ok)
      break;
  }
  std::free(iterator);
  return ok;
}

bool FromPlist(plist_t node, int depth, KXPreferenceValue& out, std::string& reason);

bool DictionaryFromPlist(plist_t node, int depth, Dictionary& out, std::string& reason)
{
  return ForEachDictionaryItem(node, reason, [&](const char* key, plist_t item) {
    if (key == nullptr)
    {
      reason = "a dictionary entry has no key";
      return false;
    }
    KXPreferenceValue value;
    if (!FromPlist(item, depth + 1, value, reason))
      return false;
    // The first of two equal keys wins, as a lookup in the tree finds it.
    out.try_emplace(std::string(key), std::move(value));
    return true;
  });
}

bool FromPlist(plist_t node, int depth, KXPreferenceValue& out, std::string& reason)
{
  if (depth > KXPreferences::MaximumNestingDepth)
  {
    reason = "is nested more than " + std::to_string(KXPreferences::MaximumNestingDepth) + " levels deep";
    return false;
  }
  switch (plist_get_node_type(node))
  {
  case PLIST_BOOLEAN:
  {
    uint8_t value = 0;
    plist_get_bool_val(node, &value);
    out = KXPreferenceValue::boolean(value != 0);
    return true;
  }
  case PLIST_UINT:
  {
    // libplist keeps signed integers in two's complement.
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    out = KXPreferenceValue::integer(static_cast<int64_t>(value));
    return true;
  }
  case PLIST_UID:
  {
    uint64_t value = 0;
    plist_get_uid_val(node, &value);
    out = KXPreferenceValue::integer(static_cast<int64_t>(value));
    return true;
  }
  case PLIST_REAL:
  {
    double value = 0;
    plist_get_real_val(node, &value);
    out = KXPreferenceValue::real(value);
    return true;
  }
  case PLIST_STRING:
  {
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    out = KXPreferenceValue::string(text ? std::string(text, static_cast<size_t>(length)) : std::string());
    return true;
  }
  case PLIST_DATA:
  {
    uint64_t length = 0;
    const char* bytes = plist_get_data_ptr(node, &length);
    out = KXPreferenceValue::data(bytes ? KXPreferenceValue::Bytes(bytes, bytes + length) : KXPreferenceValue::Bytes());
    return true;
  }
  case PLIST_DATE:
  {
    int32_t seconds = 0, microseconds = 0;
    plist_get_date_val(node, &seconds, &microseconds);
    out = KXPreferenceValue::date(double(seconds) + double(microseconds) / 1e6);
    return true;
  }
  case PLIST_ARRAY:
  {
    KXPreferenceValue::Array elements;
    const uint32_t count = plist_array_get_size(node);
    elements.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
      KXPreferenceValue element;
      if (!FromPlist(plist_array_get_item(node, i), depth + 1, element, reason))
        return false;
      elements.push_back(std::move(element));
    }
    out = KXPreferenceValue::array(std::move(elements));
    return true;
  }
  case PLIST_DICT:
  {
    Dictionary entries;
    if (!DictionaryFromPlist(node, depth, entries, reason))
      return false;
    out = KXPreferenceValue::dictionary(std::move(entries));
    return true;
  }
  default:
    reason = "holds an item of unknown type";
    return false;
  }
}

// Whether the tree can be used as it is: known types, bounded depth, and texts that a property
// list can hold (clean false otherwise).
bool CheckTree(plist_t node, int depth, bool& clean, std::string& reason)
{
  if (depth > KXPreferences::MaximumNestingDepth)
  {
    reason = "is nested more than " + std::to_string(KXPreferences::MaximumNestingDepth) + " levels deep";
    return false;
  }
  switch (plist_get_node_type(node))
  {
  case PLIST_BOOLEAN:
  case PLIST_UINT:
  case PLIST_UID:
  case PLIST_REAL:
  case PLIST_DATA:
  case PLIST_DATE:
    return true;
  case PLIST_STRING:
  {
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    if (text && !IsCleanText(text, static_cast<size_t>(length)))
      clean = false;
    return true;
  }
  case PLIST_ARRAY:
  {
    const uint32_t count = plist_array_get_size(node);
    for (uint32_t i = 0; i < count; ++i)
      if (!CheckTree(plist_array_get_item(node, i), depth + 1, clean, reason))
        return false;
    return true;
  }
  case PLIST_DICT:
    return ForEachDictionaryItem(node, reason, [&](const char* key, plist_t item) {
      if (key == nullptr)
      {
        reason = "a dictionary entry has no key";
        return false;
      }
      if (!IsCleanText(key, std::strlen(key)))
        clean = false;
      return CheckTree(item, depth + 1, clean, reason);
    });
  default:
    reason = "holds an item of unknown type";
    return false;
  }
}

plist_t ToPlist(const KXPreferenceValue& value);

plist_t DictionaryToPlist(const Dictionary& dictionary)
{
  plist_t node = plist_new_dict();
  for (const auto& [key, value] : dictionary)
    plist_dict_set_item(node, key.c_str(), ToPlist(value));
  return node;
}

plist_t ToPlist(const KXPreferenceValue& value)
{
  switch (value.type())
  {
  case KXPreferenceValue::Type::Boolean:
    return plist_new_bool(value.boolValue() ? 1 : 0);
  case KXPreferenceValue::Type::Integer:
    return plist_new_uint(static_cast<uint64_t>(value.integerValue()));
  case KXPreferenceValue::Type::Real:
    return plist_new_real(value.realValue());
  case KXPreferenceValue::Type::String:
    return plist_new_string(value.stringValue().c_str());
  case KXPreferenceValue::Type::Data:
    return plist_new_data(reinterpret_cast<const char*>(value.dataValue().data()), value.dataValue().size());
  case KXPreferenceValue::Type::Date:
  {
    const double whole = std::floor(value.dateValue());
    const double seconds = std::isfinite(whole) ? std::fmax(std::fmin(whole, 2147483647.0), -2147483648.0) : 0.0;
    const double fraction = std::isfinite(whole) ? value.dateValue() - whole : 0.0;
    return plist_new_date(static_cast<int32_t>(seconds), static_cast<int32_t>(fraction * 1e6));
  }
  case KXPreferenceValue::Type::Array:
  {
    plist_t node = plist_new_array();
    for (const KXPreferenceValue& element : value.arrayValue())
      plist_array_append_item(node, ToPlist(element));
    return node;
  }
  case KXPreferenceValue::Type::Dictionary:
    return DictionaryToPlist(value.dictionaryValue());
  }
  return plist_new_dict();
}

// Reads the bytes of a file into a checked tree whose top level is a dictionary; texts that a
// property list cannot hold are cleaned (dropped is then set).
bool ParseTree(const std::string& bytes, PlistHolder& tree, std::string& reason, bool& dropped)
{
  dropped = false;
  if (bytes.empty())
  {
    reason = "is empty";
    return false;
  }
  if (bytes.size() > KXPreferences::MaximumFileSize)
  {
    reason = "is larger than " + std::to_string(KXPreferences::MaximumFileSize) + " bytes";
    return false;
  }
  if (plist_is_binary(bytes.data(), static_cast<uint32_t>(bytes.size())))
  {
    reason = "is a binary property list, not an XML one";
    return false;
  }
  if (!CheckNesting(bytes, reason))
    return false;
  plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), tree.out());
  if (tree.get() == nullptr)
  {
    reason = "is not a property list (or is cut short)";
    return false;
  }
  if (plist_get_node_type(tree.get()) != PLIST_DICT)
  {
    reason = "does not hold a dictionary at its top level";
    return false;
  }
  bool clean = true;
  if (!CheckTree(tree.get(), 0, clean, reason))
  {
    reason = "is not usable: " + reason;
    return false;
  }
  if (!clean)
  {
    // Rare: rebuild the tree from cleaned values.
    Dictionary values;
    if (!DictionaryFromPlist(tree.get(), 0, values, reason))
      return false;
    SanitizeDictionary(values);
    tree.reset(DictionaryToPlist(values));
    dropped = true;
  }
  return true;
}

// --- Files ---

bool ReadFile(const std::string& path, std::string& bytes, std::string& reason)
{
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
  {
    reason = std::string("cannot be opened: ") + std::strerror(errno);
    return false;
  }
  bytes.clear();
  struct stat info
  {
  };
  if (::fstat(fd, &info) == 0 && info.st_size > 0 &&
      static_cast<size_t>(info.st_size) <= KXPreferences::MaximumFileSize)
    bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  for (;;)
  {
    const ssize_t count = ::read(fd, buffer, sizeof(buffer));
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0)
    {
      reason = std::string("cannot be read: ") + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (count == 0)
      break;
    if (bytes.size() + static_cast<size_t>(count) > KXPreferences::MaximumFileSize)
    {
      reason = "is larger than " + std::to_string(KXPreferences::MaximumFileSize) + " bytes";
      ::close(fd);
      return false;
    }
    bytes.append(buffer, static_cast<size_t>(count));
  }
  ::close(fd);
  return true;
}

bool MakeFolders(const std::string& folder, mode_t mode)
{
  if (folder.empty())
    return false;
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1))
  {
    const std::string prefix = slash == std::string::npos ? folder : folder.substr(0, slash);
    if (::mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST)
      return false;
    if (slash == std::string::npos)
      return KXSafeFile::isDirectory(folder) || StampOf(folder).exists;
  }
}

// Reads the file into the domain (under its lock). Problems are collected for the caller to
// report once the lock is released.

void BuildIndex(Domain& domain)
{
  domain.index.clear();
  plist_t tree = domain.tree.get();
  domain.index.reserve(plist_dict_get_size(tree));
  std::string ignored;
  ForEachDictionaryItem(tree, ignored, [&domain](const char* key, plist_t item) {
    // The first of two equal keys is the one libplist finds.
    if (key)
      domain.index.emplace(key, item);
    return true;
  });
}

// Reads the file into the domain (under its lock). Problems are collected for the caller to
// report once the lock is released.
void LoadFromFile(Domain& domain, std::vector<std::string>& problems)
{
  domain.loaded = true;
  domain.damaged = false;
  domain.tree.reset(plist_new_dict());
  domain.index.clear();
  domain.stamp = StampOf(domain.path);
  if (!domain.stamp.exists)
    return;
  if (!domain.stamp.regular)
  {
    // Not a damaged file but something else in its place: leave it alone; writes will fail.
    problems.push_back("KXPreferences: settings file " + domain.path + " is not a regular file; using defaults");
    return;
  }
  std::string bytes;
  std::string reason;
  PlistHolder tree;
  bool dropped = false;
  if (ReadFile(domain.path, bytes, reason) && ParseTree(bytes, tree, reason, dropped))
  {
    if (dropped)
      problems.push_back("KXPreferences: " + domain.path + ": dropped characters that a property list cannot hold");
    domain.tree.reset(tree.release());
    BuildIndex(domain);
    return;
  }
  domain.damaged = true;
  problems.push_back("KXPreferences: settings file " + domain.path + " " + reason +
                     "; using defaults, the file stays untouched until a setting changes");
}

void EnsureLoaded(Domain& domain, std::vector<std::string>& problems)
{
  if (!domain.loaded)
    LoadFromFile(domain, problems);
}

void Apply(Domain& domain, const std::string& key, const std::optional<KXPreferenceValue>& value)
{
  plist_t tree = domain.tree.get();
  if (value)
  {
    // libplist puts the node itself into the dictionary: no second search for it.
    const plist_t node = ToPlist(*value);
    plist_dict_set_item(tree, key.c_str(), node);
    domain.index[key] = node;
  }
  else if (domain.index.erase(key) != 0)
  {
    plist_dict_remove_item(tree, key.c_str());
    // A second entry of the same key, left by another writer, becomes the one that counts.
    if (const plist_t other = plist_dict_get_item(tree, key.c_str()))
      domain.index[key] = other;
  }
}

// Writes the domain (under its lock); pending changes are cleared on success.
bool WriteToFile(Domain& domain, std::vector<std::string>& problems)
{
  // Merge with what another process wrote since this one last read the file.
  if (StampOf(domain.path) != domain.stamp)
  {
    LoadFromFile(domain, problems);
    for (const auto& [key, value] : domain.pending)
      Apply(domain, key, value);
  }
  const std::string::size_type slash = domain.path.rfind('/');
  const std::string folder = domain.path.substr(0, slash);
  if (!MakeFolders(folder, domain.machineScope ? 0755 : 0700))
  {
    problems.push_back("KXPreferences: cannot create " + folder + ": " + std::strerror(errno));
    return false;
  }
  if (domain.damaged)
  {
    // Keep what could not be read: it may still be worth recovering by hand.
    const std::string aside = domain.path + ".corrupt";
    if (::rename(domain.path.c_str(), aside.c_str()) != 0 && errno != ENOENT)
    {
      problems.push_back("KXPreferences: cannot move the unusable file " + domain.path +
                         " aside: " + std::strerror(errno) + "; not writing over it");
      return false;
    }
    problems.push_back("KXPreferences: moved the unusable file " + domain.path + " to " + aside);
    domain.damaged = false;
  }
  char* text = nullptr;
  uint32_t length = 0;
  plist_to_xml(domain.tree.get(), &text, &length);
  std::string reason = "the property list could not be formed";
  const bool ok =
      text != nullptr && KXSafeFile::writeFileAtomically(domain.path, std::string(text, length),
                                                         domain.machineScope ? 0644 : 0600, false, 0, reason);
  if (text)
    plist_to_xml_free(text);
  if (!ok)
  {
    problems.push_back("KXPreferences: cannot write " + domain.path + ": " + reason);
    return false;
  }
  domain.pending.clear();
  domain.stamp = StampOf(domain.path);
  return true;
}

} // namespace KXPreferencesDetail

std::string KXPreferences::filePath(const std::string& applicationID, User user, Host host)
{
  if (!KXSafeFile::isPlainFileName(applicationID))
    return {};
  std::string folder;
  if (user == User::CurrentUser)
  {
    folder = xdgpaths::ConfigHome();
    if (folder.empty())
      return {};
    if (host == Host::CurrentHost)
      folder += "/ByHost";
  }
  else
  {
    folder = xdgpaths::MachineDataDir();
    if (folder.empty())
      return {};
    folder += "/Preferences";
    if (host == Host::AnyHost)
      folder += "/AnyHost";
  }
  return folder + "/" + applicationID + ".plist";
}

std::optional<KXPreferenceValue> KXPreferences::copyValue(const std::string& key, const std::string& applicationID,
                                                          User user, Host host)
{
  using namespace KXPreferencesDetail;
  const std::shared_ptr<Domain> domain = FindDomain(applicationID, user, host);
  if (!domain)
    return std::nullopt;
  std::vector<std::string> problems;
  std::optional<KXPreferenceValue> result;
  {
    std::lock_guard<std::mutex> lock(domain->mutex);
    EnsureLoaded(*domain, problems);
    const auto found = domain->index.find(key);
    if (found != domain->index.end())
    {
      const plist_t node = found->second;
      KXPreferenceValue value;
      std::string reason;
      // The tree was checked when it was read.
      if (FromPlist(node, 1, value, reason))
        result = std::move(value);
    }
  }
  Report(problems);
  return result;
}

void KXPreferences::setValue(const std::string& key, const std::optional<KXPreferenceValue>& value,
                             const std::string& applicationID, User user, Host host)
{
  using namespace KXPreferencesDetail;
  const std::shared_ptr<Domain> domain = FindDomain(applicationID, user, host);
  if (!domain)
    return;
  std::vector<std::string> problems;
  std::string cleanKey = key;
  std::optional<KXPreferenceValue> cleanValue = value;
  const bool keyChanged = SanitizeText(cleanKey);
  const bool valueChanged = cleanValue && SanitizeValue(*cleanValue);
  if (keyChanged || valueChanged)
    problems.push_back("KXPreferences: " + domain->path +
                       ": dropped characters that a property list cannot hold from \"" + cleanKey + "\"");
  {
    std::lock_guard<std::mutex> lock(domain->mutex);
    EnsureLoaded(*domain, problems);
    Apply(*domain, cleanKey, cleanValue);
    domain->pending[cleanKey] = std::move(cleanValue);
  }
  Report(problems);
}

std::vector<std::string> KXPreferences::copyKeyList(const std::string& applicationID, User user, Host host)
{
  using namespace KXPreferencesDetail;
  const std::shared_ptr<Domain> domain = FindDomain(applicationID, user, host);
  if (!domain)
    return {};
  std::vector<std::string> problems;
  std::vector<std::string> keys;
  {
    std::lock_guard<std::mutex> lock(domain->mutex);
    EnsureLoaded(*domain, problems);
    keys.reserve(domain->index.size());
    for (const auto& entry : domain->index)
      keys.push_back(entry.first);
  }
  Report(problems);
  return keys;
}

bool KXPreferences::synchronize(const std::string& applicationID, User user, Host host)
{
  using namespace KXPreferencesDetail;
  const std::shared_ptr<Domain> domain = FindDomain(applicationID, user, host);
  if (!domain)
    return false;
  std::vector<std::string> problems;
  bool ok = true;
  {
    std::lock_guard<std::mutex> lock(domain->mutex);
    if (!domain->pending.empty())
      ok = WriteToFile(*domain, problems);
    else if (!domain->loaded || StampOf(domain->path) != domain->stamp)
      LoadFromFile(*domain, problems);
  }
  Report(problems);
  return ok;
}

void KXPreferences::setProblemHandler(ProblemHandler handler)
{
  using namespace KXPreferencesDetail;
  std::lock_guard<std::mutex> lock(GetRegistry().mutex);
  GetRegistry().problemHandler = std::move(handler);
}

bool KXPreferences::serialize(const KXPreferenceValue::Dictionary& dictionary, std::string& xml, std::string& reason)
{
  using namespace KXPreferencesDetail;
  PlistHolder root(DictionaryToPlist(dictionary));
  char* text = nullptr;
  uint32_t length = 0;
  plist_to_xml(root.get(), &text, &length);
  if (text == nullptr)
  {
    reason = "the property list could not be formed";
    return false;
  }
  xml.assign(text, length);
  plist_to_xml_free(text);
  return true;
}

bool KXPreferences::deserialize(const std::string& bytes, KXPreferenceValue::Dictionary& dictionary,
                                std::string& reason, bool* droppedCharacters)
{
  using namespace KXPreferencesDetail;
  PlistHolder tree;
  bool dropped = false;
  if (!ParseTree(bytes, tree, reason, dropped))
    return false;
  Dictionary values;
  if (!DictionaryFromPlist(tree.get(), 0, values, reason))
  {
    reason = "is not usable: " + reason;
    return false;
  }
  if (droppedCharacters)
    *droppedCharacters = dropped;
  dictionary = std::move(values);
  return true;
}

void KXPreferences::discardCaches()
{
  using namespace KXPreferencesDetail;
  std::map<DomainKey, std::shared_ptr<Domain>, std::less<>> domains;
  {
    std::lock_guard<std::mutex> lock(GetRegistry().mutex);
    domains.swap(GetRegistry().domains);
  }
  std::vector<std::string> problems;
  for (auto& entry : domains)
  {
    Domain& domain = *entry.second;
    std::lock_guard<std::mutex> lock(domain.mutex);
    if (!domain.pending.empty())
      WriteToFile(domain, problems);
  }
  Report(problems);
}
