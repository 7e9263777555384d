#include "Core/Helper/Settings/StoragePlistBase.h"

#include "Core/Helper/Logging/Log.h"
#include "Core/Helper/TextHelpers/StringConversion.h"

#include <mutex>

namespace kxhelper
{

namespace StoragePlistBaseDetail
{

constexpr char PathSeparator = '\\';

std::vector<std::string> SplitPath(const std::string& key)
{
  std::vector<std::string> components;
  std::string::size_type start = 0;
  for (;;)
  {
    const std::string::size_type separator = key.find(PathSeparator, start);
    components.push_back(key.substr(start, separator == std::string::npos ? std::string::npos : separator - start));
    if (separator == std::string::npos)
      return components;
    start = separator + 1;
  }
}

// Whether the dictionary under components[level] holds nothing once the dictionaries along the
// remaining inner components (up to the one before the leaf) that are themselves empty are left
// out.
bool IsEffectivelyEmpty(const KXPreferenceValue::Dictionary& dictionary, const std::vector<std::string>& components,
                        size_t level)
{
  if (dictionary.empty())
    return true;
  const size_t next = level + 1;
  if (dictionary.size() != 1 || next + 1 >= components.size())
    return false;
  const auto found = dictionary.find(components[next]);
  return found != dictionary.end() && found->second.isDictionary() &&
         IsEffectivelyEmpty(found->second.dictionaryValue(), components, next);
}

// Keys and most texts are ASCII, which converts unit for unit; anything else takes the full
// conversion.
std::wstring ToWide(const std::string& text)
{
  std::wstring wide(text.size(), L'\0');
  for (size_t i = 0; i < text.size(); ++i)
  {
    const auto unit = static_cast<unsigned char>(text[i]);
    if (unit >= 0x80)
      return kxstd::Utf8ToWString(text);
    wide[i] = static_cast<wchar_t>(unit);
  }
  return wide;
}

std::string ToUtf8(const std::wstring& text)
{
  std::string narrow(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i)
  {
    const auto unit = static_cast<uint32_t>(text[i]);
    if (unit >= 0x80)
      return kxstd::WStringToUtf8(text);
    narrow[i] = static_cast<char>(unit);
  }
  return narrow;
}

KXPreferenceValue ToData(const ByteArrayTuple& bytes)
{
  const unsigned char* data = bytes.get<1>().get();
  const uint64_t length = data ? bytes.get<0>() : 0;
  return KXPreferenceValue::data(KXPreferenceValue::Bytes(data, data + length));
}

ByteArrayTuple FromData(const KXPreferenceValue& value)
{
  return MakeByteArrayTuple(value.dataValue());
}

template <typename T, typename Convert>
KXPreferenceValue ToArray(const std::vector<T>& values, Convert convert)
{
  KXPreferenceValue::Array elements;
  elements.reserve(values.size());
  for (const auto& value : values)
    elements.push_back(convert(value));
  return KXPreferenceValue::array(std::move(elements));
}

// The elements that convert, in order; nothing when the item is no array.
template <typename T, typename Convert>
std::optional<std::vector<T>> FromArray(const std::optional<KXPreferenceValue>& value, Convert convert)
{
  if (!value || !value->isArray())
    return std::nullopt;
  std::vector<T> result;
  result.reserve(value->arrayValue().size());
  for (const KXPreferenceValue& element : value->arrayValue())
  {
    T converted{};
    if (convert(element, converted))
      result.push_back(std::move(converted));
  }
  return result;
}

} // namespace StoragePlistBaseDetail

StoragePlistBase::StoragePlistBase(const std::string& applicationID, KXPreferences::User user, KXPreferences::Host host)
  : m_User(user)
  , m_Host(host)
  , m_ApplicationID(applicationID)
{
  InstallProblemLogger();
  KXPreferences::synchronize(m_ApplicationID, m_User, m_Host);
  // Values that another writer kept under flat path-like names move into the nested form.
  for (const std::string& key : KXPreferences::copyKeyList(m_ApplicationID, m_User, m_Host))
  {
    if (key.find(StoragePlistBaseDetail::PathSeparator) == std::string::npos)
      continue;
    const std::optional<KXPreferenceValue> value = KXPreferences::copyValue(key, m_ApplicationID, m_User, m_Host);
    if (value)
      WriteValue(StoragePlistBaseDetail::ToWide(key), value);
    KXPreferences::setValue(key, std::nullopt, m_ApplicationID, m_User, m_Host);
    KXPreferences::synchronize(m_ApplicationID, m_User, m_Host);
  }
  KXPreferences::synchronize(m_ApplicationID, m_User, m_Host);
}

StoragePlistBase::~StoragePlistBase() = default;

void StoragePlistBase::InstallProblemLogger()
{
  static std::once_flag once;
  std::call_once(once, [] {
    KXPreferences::setProblemHandler([](const std::string& text) {
      if (GetLogLevel() <= 300)
        Log(kxstd::Utf8ToWString(text), 300);
    });
  });
}

std::optional<KXPreferenceValue> StoragePlistBase::CopyValue(const std::wstring& key) const
{
  using namespace StoragePlistBaseDetail;
  const std::string path = ToUtf8(key);
  if (path.find(PathSeparator) == std::string::npos)
    return KXPreferences::copyValue(path, m_ApplicationID, m_User, m_Host);
  const std::vector<std::string> components = SplitPath(path);
  std::optional<KXPreferenceValue> top = KXPreferences::copyValue(components[0], m_ApplicationID, m_User, m_Host);
  if (!top || !top->isDictionary())
    return std::nullopt;
  const KXPreferenceValue* current = &*top;
  for (size_t i = 1; i < components.size(); ++i)
  {
    if (!current->isDictionary())
      return std::nullopt;
    const auto found = current->dictionaryValue().find(components[i]);
    if (found == current->dictionaryValue().end())
      return std::nullopt;
    current = &found->second;
  }
  return *current;
}

void StoragePlistBase::WriteValue(const std::wstring& key, const std::optional<KXPreferenceValue>& value)
{
  using namespace StoragePlistBaseDetail;
  const std::string path = ToUtf8(key);
  if (path.find(PathSeparator) == std::string::npos)
  {
    KXPreferences::setValue(path, value, m_ApplicationID, m_User, m_Host);
    KXPreferences::synchronize(m_ApplicationID, m_User, m_Host);
    return;
  }
  const std::vector<std::string> components = SplitPath(path);
  std::optional<KXPreferenceValue> stored = KXPreferences::copyValue(components[0], m_ApplicationID, m_User, m_Host);
  KXPreferenceValue top = stored && stored->isDictionary() ? std::move(*stored) : KXPreferenceValue::dictionary();
  KXPreferenceValue::Dictionary* current = &top.dictionaryValue();
  const size_t last = components.size() - 1;
  for (size_t i = 1; i < last; ++i)
  {
    KXPreferenceValue& entry = (*current)[components[i]];
    if (!entry.isDictionary())
      entry = KXPreferenceValue::dictionary();
    current = &entry.dictionaryValue();
  }
  if (value)
    current->insert_or_assign(components[last], *value);
  else
    current->erase(components[last]);

  KXPreferenceValue::Dictionary& topDictionary = top.dictionaryValue();
  if (components.size() > 2)
  {
    const auto first = topDictionary.find(components[1]);
    if (first != topDictionary.end() && first->second.isDictionary() &&
        IsEffectivelyEmpty(first->second.dictionaryValue(), components, 1))
      topDictionary.erase(first);
  }
  if (topDictionary.empty())
    KXPreferences::setValue(components[0], std::nullopt, m_ApplicationID, m_User, m_Host);
  else
    KXPreferences::setValue(components[0], top, m_ApplicationID, m_User, m_Host);
  KXPreferences::synchronize(m_ApplicationID, m_User, m_Host);
}

void StoragePlistBase::Prepare()
{
}

bool StoragePlistBase::Synchronize()
{
  return KXPreferences::synchronize(m_ApplicationID, m_User, m_Host);
}

bool StoragePlistBase::IsAvailable()
{
  return true;
}

void StoragePlistBase::SaveInt(const std::wstring& key, int32_t value)
{
  WriteValue(key, KXPreferenceValue::integer(value));
}

std::pair<bool, int32_t> StoragePlistBase::LoadInt(const std::wstring& key)
{
  const std::optional<KXPreferenceValue> value = CopyValue(key);
  int32_t result = 0;
  if (value && value->isNumber() && value->getInt32(result))
    return {true, result};
  return {false, 0};
}

void StoragePlistBase::SaveInt64(const std::wstring& key, int64_t value)
{
  WriteValue(key, KXPreferenceValue::integer(value));
}

std::pair<bool, int64_t> StoragePlistBase::LoadInt64(const std::wstring& key)
{
  const std::optional<KXPreferenceValue> value = CopyValue(key);
  int64_t result = 0;
  if (value && value->isNumber() && value->getInt64(result))
    return {true, result};
  return {false, 0};
}

void StoragePlistBase::SaveDouble(const std::wstring& key, double value)
{
  WriteValue(key, KXPreferenceValue::real(value));
}

std::pair<bool, double> StoragePlistBase::LoadDouble(const std::wstring& key)
{
  const std::optional<KXPreferenceValue> value = CopyValue(key);
  double result = 0;
  if (value && value->isNumber() && value->getDouble(result))
    return {true, result};
  return {false, 0};
}

void StoragePlistBase::SaveString(const std::wstring& key, const std::wstring& value)
{
  WriteValue(key, KXPreferenceValue::string(StoragePlistBaseDetail::ToUtf8(value)));
}

std::optional<std::wstring> StoragePlistBase::LoadString(const std::wstring& key)
{
  const std::optional<KXPreferenceValue> value = CopyValue(key);
  if (!value || !value->isString())
    return std::nullopt;
  return StoragePlistBaseDetail::ToWide(value->stringValue());
}

void StoragePlistBase::SaveByteArray(const std::wstring& key, const ByteArrayTuple& value)
{
  WriteValue(key, StoragePlistBaseDetail::ToData(value));
}

std::optional<ByteArrayTuple> StoragePlistBase::LoadByteArray(const std::wstring& key)
{
  const std::optional<KXPreferenceValue> value = CopyValue(key);
  if (!value || !value->isData())
    return std::nullopt;
  return StoragePlistBaseDetail::FromData(*value);
}

void StoragePlistBase::SaveStringVector(const std::wstring& key, const std::vector<std::wstring>& value)
{
  WriteValue(key, StoragePlistBaseDetail::ToArray(value, [](const std::wstring& text) {
               return KXPreferenceValue::string(StoragePlistBaseDetail::ToUtf8(text));
             }));
}

void StoragePlistBase::SaveIntVector(const std::wstring& key, const std::vector<int32_t>& value)
{
  WriteValue(key,
             StoragePlistBaseDetail::ToArray(value, [](int32_t number) { return KXPreferenceValue::integer(number); }));
}

void StoragePlistBase::SaveInt64Vector(const std::wstring& key, const std::vector<int64_t>& value)
{
  WriteValue(key,
             StoragePlistBaseDetail::ToArray(value, [](int64_t number) { return KXPreferenceValue::integer(number); }));
}

void StoragePlistBase::SaveBoolVector(const std::wstring& key, const std::vector<bool>& value)
{
  KXPreferenceValue::Array elements;
  elements.reserve(value.size());
  for (const bool flag : value)
    elements.push_back(KXPreferenceValue::boolean(flag));
  WriteValue(key, KXPreferenceValue::array(std::move(elements)));
}

void StoragePlistBase::SaveByteArrayVector(const std::wstring& key, const std::vector<ByteArrayTuple>& value)
{
  WriteValue(key, StoragePlistBaseDetail::ToArray(value, StoragePlistBaseDetail::ToData));
}

std::optional<std::vector<std::wstring>> StoragePlistBase::LoadStringVector(const std::wstring& key)
{
  return StoragePlistBaseDetail::FromArray<std::wstring>(CopyValue(key),
                                                         [](const KXPreferenceValue& element, std::wstring& out) {
                                                           if (!element.isString())
                                                             return false;
                                                           out = StoragePlistBaseDetail::ToWide(element.stringValue());
                                                           return true;
                                                         });
}

std::optional<std::vector<int32_t>> StoragePlistBase::LoadIntVector(const std::wstring& key)
{
  return StoragePlistBaseDetail::FromArray<int32_t>(
      CopyValue(key), [](const KXPreferenceValue& element, int32_t& out) { return element.getInt32(out); });
}

std::optional<std::vector<int64_t>> StoragePlistBase::LoadInt64Vector(const std::wstring& key)
{
  return StoragePlistBaseDetail::FromArray<int64_t>(
      CopyValue(key), [](const KXPreferenceValue& element, int64_t& out) { return element.getInt64(out); });
}

std::optional<std::vector<bool>> StoragePlistBase::LoadBoolVector(const std::wstring& key)
{
  const std::optional<KXPreferenceValue> value = CopyValue(key);
  if (!value || !value->isArray())
    return std::nullopt;
  // The booleans that SaveBoolVector writes, and numbers by being non-zero.
  std::vector<bool> result;
  for (const KXPreferenceValue& element : value->arrayValue())
  {
    int64_t number = 0;
    if (element.isBoolean())
      result.push_back(element.boolValue());
    else if (element.getInt64(number))
      result.push_back(number != 0);
  }
  return result;
}

std::optional<std::vector<ByteArrayTuple>> StoragePlistBase::LoadByteArrayVector(const std::wstring& key)
{
  return StoragePlistBaseDetail::FromArray<ByteArrayTuple>(CopyValue(key),
                                                           [](const KXPreferenceValue& element, ByteArrayTuple& out) {
                                                             if (!element.isData())
                                                               return false;
                                                             out = StoragePlistBaseDetail::FromData(element);
                                                             return true;
                                                           });
}

std::vector<std::wstring> StoragePlistBase::GetKeys()
{
  std::vector<std::wstring> keys;
  for (const std::string& key : KXPreferences::copyKeyList(m_ApplicationID, m_User, m_Host))
    keys.push_back(StoragePlistBaseDetail::ToWide(key));
  return keys;
}

bool StoragePlistBase::DeleteValue(const std::wstring& key)
{
  WriteValue(key, std::nullopt);
  return true;
}

void StoragePlistBase::Release()
{
}

bool StoragePlistBase::HasKey(const std::wstring& key)
{
  return CopyValue(key).has_value();
}

int32_t StoragePlistBase::GetScope()
{
  return m_User == KXPreferences::User::AnyUser ? 1 : 2;
}

} // namespace kxhelper
