// A settings file of 2,000 keys: loaded through our storage into a property handler, every key
// resolved, one setting changed and the file saved; beside libplist reading and writing the same
// file directly. Both sides write the file the same way (a new file, flushed to disk, renamed),
// so the ratio shows what our layers add: the conversion into our values, the domains, the
// typed loads and the key walk.
//
// The process runs as any user: a root process keeps user-kind settings in memory only, so the
// keys are declared as machine-kind settings over a user-scope file.
#include "Core/Helper/Settings/PropertyFlags.h"
#include "Core/Helper/Settings/PropertyHandler.h"
#include "Core/Helper/Settings/SettingsDomainPersistent.h"
#include "Core/Helper/Settings/StoragePlistBase.h"

#include "Platform/KXInstallation/KXSafeFile.h"
#include "Platform/Preferences/KXPreferences.h"

#include <benchmark/benchmark.h>

#include <plist/plist.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace SettingsBenchmarkDetail
{

constexpr int kKeyCount = 2000;
const char* const kDomain = "com.kestrix.benchmark.preferences";

struct Key
{
  std::wstring name;
  kxhelper::PropertyFlags flags;
  kxhelper::SettingVariant defaultValue;
};

// Keys of the common kinds in turn: int32, text, bool, double, int32 vector.
const std::vector<Key>& Keys()
{
  static const std::vector<Key> keys = [] {
    using kxhelper::PropertyFlag::Make;
    std::vector<Key> result;
    for (int i = 0; i < kKeyCount; ++i)
    {
      const std::wstring name = L"Setting_" + std::to_wstring(i);
      switch (i % 5)
      {
      case 0:
        result.push_back({name, Make(0x2, 0x1), int32_t(0)});
        break;
      case 1:
        result.push_back({name, Make(0x8, 0x1), std::wstring()});
        break;
      case 2:
        result.push_back({name, Make(0x10, 0x1), false});
        break;
      case 3:
        result.push_back({name, Make(0x1, 0x1), 0.0});
        break;
      default:
        result.push_back({name, Make(0x42, 0x1), std::vector<int32_t>()});
        break;
      }
    }
    // In key order, as the property handler walks them.
    std::sort(result.begin(), result.end(), [](const Key& a, const Key& b) { return a.name < b.name; });
    return result;
  }();
  return keys;
}

// Writes the file once: every key holds a value other than its default.
const std::string& SettingsFile()
{
  static const std::string path = [] {
    static char folder[] = "/tmp/zelio-settings-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
      std::abort();
    ::setenv("XDG_CONFIG_HOME", folder, 1);
    std::atexit([] {
      ::unlink((std::string(folder) + "/" + kDomain + ".plist").c_str());
      ::rmdir(folder);
    });
    kxhelper::StoragePlistBase storage(kDomain, KXPreferences::User::CurrentUser, KXPreferences::Host::AnyHost);
    KXPreferenceValue::Dictionary values;
    for (int i = 0; i < kKeyCount; ++i)
    {
      const std::string name = "Setting_" + std::to_string(i);
      switch (i % 5)
      {
      case 0:
        values[name] = KXPreferenceValue::integer(i);
        break;
      case 1:
        values[name] = KXPreferenceValue::string("value of setting " + std::to_string(i));
        break;
      case 2:
        values[name] = KXPreferenceValue::integer(1);
        break;
      case 3:
        values[name] = KXPreferenceValue::real(i / 7.0);
        break;
      default:
        values[name] = KXPreferenceValue::array({KXPreferenceValue::integer(i), KXPreferenceValue::integer(-i)});
        break;
      }
    }
    for (auto& [key, value] : values)
      KXPreferences::setValue(key, value, kDomain, KXPreferences::User::CurrentUser, KXPreferences::Host::AnyHost);
    KXPreferences::synchronize(kDomain, KXPreferences::User::CurrentUser, KXPreferences::Host::AnyHost);
    return KXPreferences::filePath(kDomain, KXPreferences::User::CurrentUser, KXPreferences::Host::AnyHost);
  }();
  return path;
}

std::string ReadAll(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_LibplistReadAndWrite(benchmark::State& state)
{
  const std::string path = SettingsFile();
  int64_t counter = 0;
  for (auto _ : state)
  {
    const std::string bytes = ReadAll(path);
    plist_t root = nullptr;
    plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    // The same change the other side makes.
    plist_dict_set_item(root, "Setting_0", plist_new_uint(static_cast<uint64_t>(++counter % 2)));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    std::string reason;
    if (!KXSafeFile::writeFileAtomically(path, std::string(xml, length), 0600, false, 0, reason))
      state.SkipWithError(reason.c_str());
    plist_to_xml_free(xml);
    plist_free(root);
  }
}
BENCHMARK(BM_LibplistReadAndWrite)->Unit(benchmark::kMillisecond);

void BM_SettingsLoadResolveSave(benchmark::State& state)
{
  SettingsFile();
  auto handler = std::make_shared<kxhelper::PropertyHandler>(kxhelper::PropertyFlag::MachineSettings, 0);
  for (const Key& key : Keys())
    handler->AddProperty(key.name, key.defaultValue, key.flags);
  int32_t counter = 0;
  for (auto _ : state)
  {
    // As a new process: nothing cached.
    KXPreferences::discardCaches();
    auto storage = std::make_shared<kxhelper::StoragePlistBase>(kDomain, KXPreferences::User::CurrentUser,
                                                                KXPreferences::Host::AnyHost);
    handler->LoadFromStorage(storage, 0);
    for (const Key& key : Keys())
      benchmark::DoNotOptimize(handler->GetValue(key.name));
    handler->SetValue(L"Setting_0", int32_t(++counter % 2 + 5000), false, kxhelper::ChangedByUser);
  }
  if (!KXPreferences::copyValue("Setting_0", kDomain, KXPreferences::User::CurrentUser, KXPreferences::Host::AnyHost))
    state.SkipWithError("the change was not saved");
}
BENCHMARK(BM_SettingsLoadResolveSave)->Unit(benchmark::kMillisecond);

// The same through the storage and the persistent domain alone, without the handler.
void BM_SettingsLoadSaveThroughDomain(benchmark::State& state)
{
  SettingsFile();
  int32_t counter = 0;
  for (auto _ : state)
  {
    KXPreferences::discardCaches();
    auto storage = std::make_shared<kxhelper::StoragePlistBase>(kDomain, KXPreferences::User::CurrentUser,
                                                                KXPreferences::Host::AnyHost);
    kxhelper::SettingsDomainPersistent domain(kxhelper::PropertyFlag::MachineSettings, 0);
    domain.LoadFromStorage(storage, 0, [](const kxhelper::SettingsDomainPersistent::PropertyVisitor& visit) {
      for (const Key& key : Keys())
        visit(key.name, key.flags, key.defaultValue);
    });
    for (const Key& key : Keys())
      benchmark::DoNotOptimize(domain.GetValue(key.name));
    const kxhelper::SettingVariant value(int32_t(++counter % 2 + 5000));
    domain.SetPropInternal(L"Setting_0", Keys()[0].flags, value, domain.GetValue(L"Setting_0"), int32_t(0), false, 1,
                           kxhelper::PropertyFlag::MachineSettings, storage, kxhelper::ChangedByUser);
  }
}
BENCHMARK(BM_SettingsLoadSaveThroughDomain)->Unit(benchmark::kMillisecond);

} // namespace SettingsBenchmarkDetail
