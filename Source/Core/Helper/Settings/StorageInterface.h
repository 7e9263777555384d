#pragma once

// The key-value store behind persistent settings. Keys are wide texts; a key with a backslash is
// a path into nested dictionaries (Top\Mid\Leaf). Found-results are a pair of a bool and the
// value; the optional results hold a value or nothing. A load finds nothing when no value is
// stored or the stored item has another type.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Settings/PropertyFlags.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kxhelper
{

class StorageInterface
{
public:
  virtual ~StorageInterface();

  // Called at the start of every load.
  virtual void Prepare() = 0;
  virtual bool Synchronize() = 0;
  virtual bool IsAvailable() = 0;

  virtual void SaveInt(const std::wstring& key, int32_t value) = 0;
  virtual std::pair<bool, int32_t> LoadInt(const std::wstring& key) = 0;
  virtual void SaveInt64(const std::wstring& key, int64_t value) = 0;
  virtual std::pair<bool, int64_t> LoadInt64(const std::wstring& key) = 0;
  virtual void SaveDouble(const std::wstring& key, double value) = 0;
  virtual std::pair<bool, double> LoadDouble(const std::wstring& key) = 0;
  virtual void SaveString(const std::wstring& key, const std::wstring& value) = 0;
  virtual std::optional<std::wstring> LoadString(const std::wstring& key) = 0;
  virtual void SaveCryptedString(const std::wstring& key, const std::wstring& value, PropertyFlags flags) = 0;
  virtual std::optional<std::wstring> LoadCryptedString(const std::wstring& key, PropertyFlags flags) = 0;
  virtual void SaveByteArray(const std::wstring& key, const ByteArrayTuple& value) = 0;
  virtual std::optional<ByteArrayTuple> LoadByteArray(const std::wstring& key) = 0;
  virtual void SaveCryptedByteArray(const std::wstring& key, const ByteArrayTuple& value, PropertyFlags flags) = 0;
  virtual std::optional<ByteArrayTuple> LoadCryptedByteArray(const std::wstring& key, PropertyFlags flags) = 0;
  virtual std::optional<std::vector<int32_t>> LoadCryptedIntVector(const std::wstring& key, PropertyFlags flags) = 0;
  virtual void SaveCryptedIntVector(const std::wstring& key, const std::vector<int32_t>& value,
                                    PropertyFlags flags) = 0;
  virtual std::optional<std::vector<std::wstring>> LoadCryptedStringVector(const std::wstring& key,
                                                                           PropertyFlags flags) = 0;
  virtual void SaveCryptedStringVector(const std::wstring& key, const std::vector<std::wstring>& value,
                                       PropertyFlags flags) = 0;
  virtual void SaveStringVector(const std::wstring& key, const std::vector<std::wstring>& value) = 0;
  virtual void SaveIntVector(const std::wstring& key, const std::vector<int32_t>& value) = 0;
  virtual void SaveInt64Vector(const std::wstring& key, const std::vector<int64_t>& value) = 0;
  virtual void SaveBoolVector(const std::wstring& key, const std::vector<bool>& value) = 0;
  virtual void SaveByteArrayVector(const std::wstring& key, const std::vector<ByteArrayTuple>& value) = 0;
  // The vector loads give an empty vector for an empty array and nothing when the stored item is
  // not an array.
  virtual std::optional<std::vector<std::wstring>> LoadStringVector(const std::wstring& key) = 0;
  virtual std::optional<std::vector<int32_t>> LoadIntVector(const std::wstring& key) = 0;
  virtual std::optional<std::vector<int64_t>> LoadInt64Vector(const std::wstring& key) = 0;
  virtual std::optional<std::vector<bool>> LoadBoolVector(const std::wstring& key) = 0;
  virtual std::optional<std::vector<ByteArrayTuple>> LoadByteArrayVector(const std::wstring& key) = 0;
  // The top-level keys.
  virtual std::vector<std::wstring> GetKeys() = 0;
  virtual bool DeleteValue(const std::wstring& key) = 0;
  virtual void Release() = 0;
  virtual bool HasKey(const std::wstring& key) = 0;
  // 1 any-user (machine) storage, 2 current-user storage, 0 otherwise.
  virtual int32_t GetScope() = 0;
};

} // namespace kxhelper
