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

private:
  std::map<std::wstring, SettingVariant> m_Values;
  mutable std::recursive_mutex m_ValuesMutex;
  std::string m_Name;
  boost::uuids::uuid m_UUID;
  int32_t m_Type;
  int32_t m_Priority;
};

} // namespace kxhelper
