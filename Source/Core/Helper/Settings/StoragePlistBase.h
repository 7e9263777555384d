#pragma once

#include "Core/Helper/Settings/CStorageEncrypted.h"

#include "Platform/Preferences/KXPreferences.h"

#include <string>

namespace kxhelper
{

// A storage over one preference domain (application identifier, user, host). It holds no values:
// every read asks the preferences system, every write is synchronized at once. A key with a
// backslash is a path into nested dictionaries; opening the storage moves values that were
// stored under flat path-like top-level keys into the nested form.
class StoragePlistBase : public CStorageEncrypted
{
public:
  StoragePlistBase(const std::string& applicationID, KXPreferences::User user, KXPreferences::Host host);
  ~StoragePlistBase() override;

  void Prepare() override;
  bool Synchronize() override;
  bool IsAvailable() override;

  void SaveInt(const std::wstring& key, int32_t value) override;
  std::pair<bool, int32_t> LoadInt(const std::wstring& key) override;
  void SaveInt64(const std::wstring& key, int64_t value) override;
  std::pair<bool, int64_t> LoadInt64(const std::wstring& key) override;
  void SaveDouble(const std::wstring& key, double value) override;
  std::pair<bool, double> LoadDouble(const std::wstring& key) override;
  void SaveString(const std::wstring& key, const std::wstring& value) override;
  std::optional<std::wstring> LoadString(const std::wstring& key) override;
  void SaveByteArray(const std::wstring& key, const ByteArrayTuple& value) override;
  std::optional<ByteArrayTuple> LoadByteArray(const std::wstring& key) override;
  void SaveStringVector(const std::wstring& key, const std::vector<std::wstring>& value) override;
  void SaveIntVector(const std::wstring& key, const std::vector<int32_t>& value) override;
  void SaveInt64Vector(const std::wstring& key, const std::vector<int64_t>& value) override;
  void SaveBoolVector(const std::wstring& key, const std::vector<bool>& value) override;
  void SaveByteArrayVector(const std::wstring& key, const std::vector<ByteArrayTuple>& value) override;
  std::optional<std::vector<std::wstring>> LoadStringVector(const std::wstring& key) override;
  std::optional<std::vector<int32_t>> LoadIntVector(const std::wstring& key) override;
  std::optional<std::vector<int64_t>> LoadInt64Vector(const std::wstring& key) override;
  std::optional<std::vector<bool>> LoadBoolVector(const std::wstring& key) override;
  std::optional<std::vector<ByteArrayTuple>> LoadByteArrayVector(const std::wstring& key) override;
  std::vector<std::wstring> GetKeys() override;
  bool DeleteValue(const std::wstring& key) override;
  void Release() override;
  bool HasKey(const std::wstring& key) override;
  int32_t GetScope() override;

  const std::string& GetApplicationID() const { return m_ApplicationID; }
  KXPreferences::User GetUser() const { return m_User; }
  KXPreferences::Host GetHost() const { return m_Host; }

  // Installs the log writer of the preferences layer's problems (damaged files, failed writes);
  // done by every storage's constructor, once per process.
  static void InstallProblemLogger();

private:
  std::optional<KXPreferenceValue> CopyValue(const std::wstring& key) const;
  // Writes (or, for nothing, removes) the value under the key or key path, then synchronizes.
  void WriteValue(const std::wstring& key, const std::optional<KXPreferenceValue>& value);

  KXPreferences::User m_User;
  KXPreferences::Host m_Host;
  std::string m_ApplicationID;
};

} // namespace kxhelper
