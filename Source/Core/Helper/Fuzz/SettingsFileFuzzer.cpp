// Settings files are outside input: another process, an administrator or a damaged disk may leave
// anything there. Loading must never crash, must give either a clean dictionary or "unusable",
// and whatever loads must write back into a file that loads again to the same values. The same
// bytes then go through the storage as a settings object reads it: typed loads, key paths and the
// encrypted values.
#include "Core/Helper/Encryption/LegacyCryptoKeys.h"
#include "Core/Helper/Settings/PropertyFlags.h"
#include "Core/Helper/Settings/SettingsDomainPersistent.h"
#include "Core/Helper/Settings/StoragePlistBase.h"

#include "Platform/Preferences/KXPreferences.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace SettingsFileFuzzerDetail
{

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

bool HasDate(const KXPreferenceValue& value)
{
  if (value.isDate())
    return true;
  if (value.isArray())
    for (const KXPreferenceValue& element : value.arrayValue())
      if (HasDate(element))
        return true;
  if (value.isDictionary())
    for (const auto& entry : value.dictionaryValue())
      if (HasDate(entry.second))
        return true;
  return false;
}

const std::string& SettingsFile()
{
  static const std::string path = [] {
    static char folder[] = "/tmp/zelio-settings-fuzz-XXXXXX";
    Check(::mkdtemp(folder) != nullptr);
    ::setenv("XDG_CONFIG_HOME", folder, 1);
    std::atexit([] {
      const std::string file = std::string(folder) + "/com.kestrix.fuzz.plist";
      ::unlink(file.c_str());
      ::unlink((file + ".corrupt").c_str());
      ::rmdir(folder);
    });
    kxhelper::LegacyCryptoKeys::SetStorageKey(std::vector<unsigned char>(16, 0x42));
    kxhelper::LegacyCryptoKeys::SetStorageIV(std::vector<unsigned char>(16, 0x24));
    return KXPreferences::filePath("com.kestrix.fuzz", KXPreferences::User::CurrentUser, KXPreferences::Host::AnyHost);
  }();
  return path;
}

// Keys of every type code, some of them paths, as a settings object declares them.
void LoadAsSettings()
{
  using kxhelper::PropertyFlag::Make;
  auto storage = std::make_shared<kxhelper::StoragePlistBase>("com.kestrix.fuzz", KXPreferences::User::CurrentUser,
                                                              KXPreferences::Host::AnyHost);
  kxhelper::SettingsDomainPersistent domain(2, 0);
  domain.LoadFromStorage(storage, 0, [](const kxhelper::SettingsDomainPersistent::PropertyVisitor& visit) {
    const uint32_t codes[] = {0x1,  0x2,  0x4,  0x8,   0x10,  0x20, 0x42,  0x44, 0x48, 0x50,
                              0x60, 0x88, 0xA0, 0x108, 0x120, 0xC2, 0x142, 0xC8, 0x148};
    const wchar_t* keys[] = {L"A", L"B", L"Log_Level", L"Gatewayname", L"Temp\\SecurityPasswordExported", L"K"};
    for (const wchar_t* key : keys)
      for (uint32_t code : codes)
        visit(key, Make(code, 2), kxhelper::SettingVariant());
  });
  storage->GetKeys();
  storage->HasKey(L"A\\B\\C");
}

} // namespace SettingsFileFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace SettingsFileFuzzerDetail;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  KXPreferenceValue::Dictionary dictionary;
  std::string reason;
  if (KXPreferences::deserialize(bytes, dictionary, reason))
  {
    std::string xml;
    Check(KXPreferences::serialize(dictionary, xml, reason));
    KXPreferenceValue::Dictionary again;
    bool dropped = true;
    Check(KXPreferences::deserialize(xml, again, reason, &dropped));
    Check(!dropped);
    // Dates keep whole seconds only in the XML form.
    if (!HasDate(KXPreferenceValue::dictionary(dictionary)))
      Check(again == dictionary);
  }
  else
  {
    Check(!reason.empty());
  }

  {
    std::ofstream out(SettingsFile(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  KXPreferences::discardCaches();
  LoadAsSettings();
  return 0;
}
