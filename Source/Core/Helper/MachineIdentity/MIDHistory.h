#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kxhelper
{

// MID texts by version, ascending. A new history holds version 0 with the empty text.
class MIDHistory
{
public:
  using Map = std::map<int32_t, std::wstring>;

  MIDHistory();

  void SetMID(int32_t version, const std::wstring& text);
  // Throws MIDHistoryNotFoundException when there is no entry of that version.
  std::wstring GetMID(int32_t version) const;
  const Map& GetMap() const { return m_Map; }

  // All texts in ascending version order; logs versions beyond a gap-free 0..n-1 numbering.
  static std::vector<std::wstring> GetAllMIDs(const Map& history);
  // The texts joined by "|".
  static std::wstring ToString(const Map& history);

private:
  Map m_Map;
};

} // namespace kxhelper
