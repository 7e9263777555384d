#pragma once

#include "Core/Helper/Settings/ISettingsDomain.h"

#include <map>
#include <memory>
#include <mutex>

namespace kxhelper
{

// A plain settings domain: the built-in defaults, and the default and enforced domains that the
// desktop program hands in. Held by shared pointers.
class SettingsDomainBase : public virtual ISettingsDomain
{
public:
  SettingsDomainBase(int32_t type, const std::string& name, int32_t priority, const boost::uuids::uuid& uuid);
  ~SettingsDomainBase() override;

  void SetValue(const std::wstring& key, const SettingVariant& value) override;
  SettingVariant GetValue(const std::wstring& key) const override;
  std::string GetName() const override;
  int32_t GetType() const override;
  int32_t GetPriority() const override;
  boost::uuids::uuid GetUUID() const override;
  bool IsEmpty() const override;
  std::wstring Dump(bool withValues, const KeyFilter& filter) const override;
  void ForEachValue(const ValueVisitor& visitor, bool lock) const override;

protected:
  // SetValue for a value the caller no longer needs.
  void StoreValue(const std::wstring& key, SettingVariant&& value);

private:
  using ValueMap = std::map<std::wstring, SettingVariant>;

  ValueMap m_Values;
  // The entry found or set last, under the mutex: loads and walks over all keys go in key order,
  // so the next key is usually the next entry. Entries are never erased, so it stays valid.
  mutable ValueMap::iterator m_LastSet = m_Values.end();

  // The entry of the key, trying the one after the last first; end() when there is none.
  ValueMap::iterator FindEntry(const std::wstring& key) const;
  mutable std::recursive_mutex m_ValuesMutex;
  std::string m_Name;
  boost::uuids::uuid m_UUID;
  int32_t m_Type;
  int32_t m_Priority;
};

} // namespace kxhelper
