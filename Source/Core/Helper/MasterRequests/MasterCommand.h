#pragma once

// An older master request: named parameters sent as a query text, key=value pairs joined by "&"
// in key order (login=1&mid=a_b), plus an optional block of raw bytes. Keys are kept in lower
// case; an "&" inside a value becomes "_", as the text has no escaping. A value, used by one
// thread at a time: even ToString changes the object (its text cache).

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace kxhelper
{

class MasterCommand
{
public:
  MasterCommand() = default;
  // Copies duplicate the bytes; moves take them over and leave the source without bytes.
  MasterCommand(const MasterCommand& other);
  MasterCommand& operator=(const MasterCommand& other);
  MasterCommand(MasterCommand&& other) noexcept;
  MasterCommand& operator=(MasterCommand&& other) noexcept;
  ~MasterCommand();

  // Lowers the key's ASCII letters; with overwrite false an existing key keeps its value and
  // nothing changes.
  void SetParam(const std::wstring& key, const std::wstring& value, bool overwrite = true);
  // The decimal text of the number, never overwriting.
  void SetParamNumber(const std::wstring& key, int64_t value);
  // The request text, rebuilt only after a change.
  std::wstring ToString();

  const std::map<std::wstring, std::wstring>& GetParams() const { return m_Params; }
  bool IsDirty() const { return m_Dirty; }

  // A copy of the bytes; none for length 0 or null bytes.
  void SetData(const void* bytes, uint32_t length);
  uint32_t GetDataLength() const { return m_DataLength; }
  const unsigned char* GetData() const { return m_Data.get(); }

private:
  uint32_t m_DataLength = 0;
  std::unique_ptr<unsigned char[]> m_Data;
  bool m_Dirty = true;
  std::map<std::wstring, std::wstring> m_Params;
  std::wstring m_Text;
};

} // namespace kxhelper
