#include "Core/Helper/Settings/SettingsDomainBase.h"

#include "Core/Helper/Settings/SettingsDomainType.h"
#include "Core/Helper/TextHelpers/StringConversion.h"

#include <boost/uuid/uuid_io.hpp>

#include <iterator>
#include <sstream>

namespace kxhelper
{

namespace SettingsDomainBaseDetail
{

// One value of the dump, after "key: ".
struct DumpValue : boost::static_visitor<void>
{
  std::wostringstream& out;

  explicit DumpValue(std::wostringstream& o)
    : out(o)
  {
  }

  void operator()(EVariantUndefined) const { out << "\n"; }
  void operator()(int32_t value) const { out << value << "\n"; }
  void operator()(int64_t value) const { out << value << "\n"; }
  void operator()(double value) const { out << value << "\n"; }
  void operator()(bool value) const { out << value << "\n"; }
  void operator()(const std::wstring& value) const { out << value << "\n"; }
  void operator()(const ByteArrayTuple& value) const { out << "Length=" << value.get<0>() << "\n"; }
  void operator()(const std::vector<ByteArrayTuple>& value) const
  {
    for (const ByteArrayTuple& element : value)
      out << "\n\t\t\t\t Length=" << element.get<0>();
    out << "\n";
  }
  template <typename T>
  void operator()(const std::vector<T>& value) const
  {
    for (const auto& element : value)
      out << "\n\t\t\t\t " << static_cast<T>(element);
    out << "\n";
  }
};

} // namespace SettingsDomainBaseDetail

SettingsDomainBase::SettingsDomainBase(int32_t type, const std::string& name, int32_t priority,
                                       const boost::uuids::uuid& uuid)
  : m_Name(name)
  , m_UUID(uuid)
  , m_Type(type)
  , m_Priority(priority)
{
}

SettingsDomainBase::~SettingsDomainBase() = default;

void SettingsDomainBase::SetValue(const std::wstring& key, const SettingVariant& value)
{
  StoreValue(key, SettingVariant(value));
}

void SettingsDomainBase::StoreValue(const std::wstring& key, SettingVariant&& value)
{
  std::lock_guard<std::recursive_mutex> lock(m_ValuesMutex);
  // Loads walk the keys in order: a key that follows the last one, or that goes at the end,
  // then costs one comparison instead of a search.
  if (!m_Values.empty())
  {
    ValueMap::iterator next = m_LastSet == m_Values.end() ? m_Values.begin() : std::next(m_LastSet);
    if (next == m_Values.end())
      next = m_Values.begin();
    if (next->first == key)
    {
      next->second = std::move(value);
      m_LastSet = next;
      return;
    }
  }
  if (m_Values.empty() || std::prev(m_Values.end())->first < key)
    m_LastSet = m_Values.emplace_hint(m_Values.end(), key, std::move(value));
  else
    m_LastSet = m_Values.insert_or_assign(key, std::move(value)).first;
}

SettingsDomainBase::ValueMap::iterator SettingsDomainBase::FindEntry(const std::wstring& key) const
{
  auto& values = const_cast<ValueMap&>(m_Values);
  if (values.empty())
    return values.end();
  ValueMap::iterator next = m_LastSet == values.end() ? values.begin() : std::next(m_LastSet);
  if (next == values.end())
    next = values.begin();
  if (next->first != key)
  {
    next = values.find(key);
    if (next == values.end())
      return next;
  }
  m_LastSet = next;
  return next;
}

SettingVariant SettingsDomainBase::GetValue(const std::wstring& key) const
{
  std::lock_guard<std::recursive_mutex> lock(m_ValuesMutex);
  const auto found = FindEntry(key);
  return found == m_Values.end() ? SettingVariant() : found->second;
}

std::string SettingsDomainBase::GetName() const
{
  return m_Name;
}

int32_t SettingsDomainBase::GetType() const
{
  return m_Type;
}

int32_t SettingsDomainBase::GetPriority() const
{
  return m_Priority;
}

boost::uuids::uuid SettingsDomainBase::GetUUID() const
{
  return m_UUID;
}

bool SettingsDomainBase::IsEmpty() const
{
  std::lock_guard<std::recursive_mutex> lock(m_ValuesMutex);
  return m_Values.empty();
}

std::wstring SettingsDomainBase::Dump(bool withValues, const KeyFilter& filter) const
{
  std::wostringstream out;
  out << "UUID:\t\t" << boost::uuids::to_wstring(m_UUID) << "\n";
  out << "Name:\t\t" << kxstd::Utf8ToWString(m_Name) << "\n";
  out << "Priority:\t" << static_cast<uint32_t>(m_Priority) << "\n";
  out << "Type:\t\t";
  switch (m_Type)
  {
  case Defaults:
    out << "Defaults\n";
    break;
  case Persistent:
    out << "Persistent\n";
    break;
  case Enforced:
    out << "Enforced\n";
    break;
  default:
    break;
  }
  if (withValues)
  {
    std::lock_guard<std::recursive_mutex> lock(m_ValuesMutex);
    for (const auto& [key, value] : m_Values)
    {
      if (filter && !filter(key))
        continue;
      out << "\t\t\t" << key << ": ";
      boost::apply_visitor(SettingsDomainBaseDetail::DumpValue(out), value);
    }
  }
  return out.str();
}

void SettingsDomainBase::ForEachValue(const ValueVisitor& visitor, bool lock) const
{
  std::unique_lock<std::recursive_mutex> guard(m_ValuesMutex, std::defer_lock);
  if (lock)
    guard.lock();
  for (const auto& [key, value] : m_Values)
    visitor(std::wstring(key), SettingVariant(value));
}

} // namespace kxhelper
