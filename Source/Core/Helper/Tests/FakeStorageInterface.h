#pragma once

// An in-memory settings storage for tests. Each stored item keeps the kind it was saved as (a
// number saved with SaveInt is an int32, with SaveInt64 an int64, ...), and a load of another kind
// finds nothing, as the property-list storage does. Every call is recorded by name so that tests
// can tell whether the storage was touched. The encrypted operations are the real ones, over the
// stored byte arrays.

#include "Core/Helper/Settings/CStorageEncrypted.h"
#include "Core/Helper/Settings/SettingVariant.h"
#include "Core/Helper/Std/CException.h"

#include <map>
#include <string>
#include <vector>

namespace zeliotest
{

class FakeStorageInterface : public kxhelper::CStorageEncrypted
{
public:
  using ByteArrayTuple = kxhelper::ByteArrayTuple;

  std::map<std::wstring, kxhelper::SettingVariant> items;
  std::vector<std::string> calls;
  int32_t scope = 2;
  bool throwOnPrepare = false;
  bool throwOnWrite = false;
  bool throwOnDelete = false;

  // Calls other than the loads.
  std::vector<std::string> Writes() const
  {
    std::vector<std::string> writes;
    for (const std::string& call : calls)
      if (call.rfind("Save", 0) == 0 || call == "DeleteValue")
        writes.push_back(call);
    return writes;
  }

  void Prepare() override
  {
    calls.push_back("Prepare");
    if (throwOnPrepare)
      throw kxstd::CException("prepare failed");
  }
  bool Synchronize() override
  {
    calls.push_back("Synchronize");
    return true;
  }
  bool IsAvailable() override { return true; }

  void SaveInt(const std::wstring& key, int32_t value) override { Save("SaveInt", key, value); }
  std::pair<bool, int32_t> LoadInt(const std::wstring& key) override { return Found<int32_t>("LoadInt", key); }
  void SaveInt64(const std::wstring& key, int64_t value) override { Save("SaveInt64", key, value); }
  std::pair<bool, int64_t> LoadInt64(const std::wstring& key) override { return Found<int64_t>("LoadInt64", key); }
  void SaveDouble(const std::wstring& key, double value) override { Save("SaveDouble", key, value); }
  std::pair<bool, double> LoadDouble(const std::wstring& key) override { return Found<double>("LoadDouble", key); }
  void SaveString(const std::wstring& key, const std::wstring& value) override { Save("SaveString", key, value); }
  std::optional<std::wstring> LoadString(const std::wstring& key) override
  {
    return Optional<std::wstring>("LoadString", key);
  }
  void SaveByteArray(const std::wstring& key, const ByteArrayTuple& value) override
  {
    Save("SaveByteArray", key, value);
  }
  std::optional<ByteArrayTuple> LoadByteArray(const std::wstring& key) override
  {
    return Optional<ByteArrayTuple>("LoadByteArray", key);
  }
  void SaveStringVector(const std::wstring& key, const std::vector<std::wstring>& value) override
  {
    Save("SaveStringVector", key, value);
  }
  void SaveIntVector(const std::wstring& key, const std::vector<int32_t>& value) override
  {
    Save("SaveIntVector", key, value);
  }
  void SaveInt64Vector(const std::wstring& key, const std::vector<int64_t>& value) override
  {
    Save("SaveInt64Vector", key, value);
  }
  void SaveBoolVector(const std::wstring& key, const std::vector<bool>& value) override
  {
    Save("SaveBoolVector", key, value);
  }
  void SaveByteArrayVector(const std::wstring& key, const std::vector<ByteArrayTuple>& value) override
  {
    Save("SaveByteArrayVector", key, value);
  }
  std::optional<std::vector<std::wstring>> LoadStringVector(const std::wstring& key) override
  {
    return Optional<std::vector<std::wstring>>("LoadStringVector", key);
  }
  std::optional<std::vector<int32_t>> LoadIntVector(const std::wstring& key) override
  {
    return Optional<std::vector<int32_t>>("LoadIntVector", key);
  }
  std::optional<std::vector<int64_t>> LoadInt64Vector(const std::wstring& key) override
  {
    return Optional<std::vector<int64_t>>("LoadInt64Vector", key);
  }
  std::optional<std::vector<bool>> LoadBoolVector(const std::wstring& key) override
  {
    return Optional<std::vector<bool>>("LoadBoolVector", key);
  }
  std::optional<std::vector<ByteArrayTuple>> LoadByteArrayVector(const std::wstring& key) override
  {
    return Optional<std::vector<ByteArrayTuple>>("LoadByteArrayVector", key);
  }
  std::vector<std::wstring> GetKeys() override
  {
    std::vector<std::wstring> keys;
    for (const auto& item : items)
      keys.push_back(item.first);
    return keys;
  }
  bool DeleteValue(const std::wstring& key) override
  {
    calls.push_back("DeleteValue");
    if (throwOnDelete)
      throw kxstd::CException("delete failed");
    items.erase(key);
    return true;
  }
  void Release() override {}
  bool HasKey(const std::wstring& key) override
  {
    calls.push_back("HasKey");
    return items.count(key) != 0;
  }
  int32_t GetScope() override { return scope; }

private:
  template <typename T>
  void Save(const char* call, const std::wstring& key, const T& value)
  {
    calls.push_back(call);
    if (throwOnWrite)
      throw kxstd::CException("write failed");
    items[key] = kxhelper::SettingVariant(value);
  }
  template <typename T>
  const T* Item(const char* call, const std::wstring& key)
  {
    calls.push_back(call);
    const auto found = items.find(key);
    return found == items.end() ? nullptr : boost::get<T>(&found->second);
  }
  template <typename T>
  std::pair<bool, T> Found(const char* call, const std::wstring& key)
  {
    const T* value = Item<T>(call, key);
    return value ? std::make_pair(true, *value) : std::make_pair(false, T());
  }
  template <typename T>
  std::optional<T> Optional(const char* call, const std::wstring& key)
  {
    const T* value = Item<T>(call, key);
    return value ? std::optional<T>(*value) : std::nullopt;
  }
};

} // namespace zeliotest
