#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kxhelper
{

// The sixteen host names under which the master server is reached, derived from one default
// name of three labels (first.domain.top gives first1.domain.top ... first16.domain.top), with
// the address each resolved to, which ones failed, and the one currently chosen.
class MasterServerList
{
public:
  static constexpr int EntryCount = 16;

  // Resolves a host name to an IPv4 address text; empty on failure.
  using LookUpFunction = std::function<std::wstring(const std::wstring&)>;
  // A uniformly random number from 0 to 15.
  using RandomIndexFunction = std::function<uint32_t()>;

  // Throws std::invalid_argument when the default name does not have exactly three labels.
  MasterServerList(const std::wstring& defaultHostName, LookUpFunction lookUp, RandomIndexFunction randomIndex);
  ~MasterServerList();
  MasterServerList(const MasterServerList&) = delete;
  MasterServerList& operator=(const MasterServerList&) = delete;

  // The process-wide list over the program's default master name, the system resolver and the
  // per-thread random numbers; built on first use.
  static MasterServerList& Instance();
  static const wchar_t* DefaultHostName();

  // The current entry's name, choosing one first when none is chosen: hint & 15 for a non-zero
  // hint, else a random entry.
  std::wstring GetCurrentName(int32_t hint);
  // Reports that connecting to the current entry failed; see the selection rules in the .cpp.
  void MarkCurrentFailed();

  int32_t GetCurrentIndex() const { return m_CurrentIndex.load(); }
  std::wstring GetEntryName(int index) const;
  std::wstring GetEntryAddress(int index) const;
  bool IsEntryFailed(int index) const;

private:
  struct Entry;
  Entry& EntryAt(int index) const;
  // Looks the entry's name up when it has no address yet; returns the cached address.
  std::wstring ResolveIfEmpty(Entry& entry);

  std::vector<std::unique_ptr<Entry>> m_Entries;
  std::atomic<int32_t> m_CurrentIndex{-1};
  LookUpFunction m_LookUp;
  RandomIndexFunction m_RandomIndex;
};

} // namespace kxhelper
