#include "Core/Helper/MachineIdentity/MIDHistory.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/MachineIdentity/MIDHistoryNotFoundException.h"

namespace kxhelper
{

MIDHistory::MIDHistory()
  : m_Map{{0, std::wstring()}}
{
}

void MIDHistory::SetMID(int32_t version, const std::wstring& text)
{
  m_Map[version] = text;
}

std::wstring MIDHistory::GetMID(int32_t version) const
{
  const auto found = m_Map.find(version);
  if (found == m_Map.end())
    throw MIDHistoryNotFoundException();
  return found->second;
}

std::vector<std::wstring> MIDHistory::GetAllMIDs(const Map& history)
{
  std::vector<std::wstring> texts;
  for (const auto& entry : history)
  {
    if (static_cast<uint32_t>(entry.first) >= history.size())
      LogF(400, L"MIDHistory::GetAllMIDs(): midVersions incomplete. MIDVersion %1% MIDs Size %2%", entry.first,
           history.size());
    texts.push_back(entry.second);
  }
  return texts;
}

std::wstring MIDHistory::ToString(const Map& history)
{
  std::wstring text;
  for (const auto& entry : history)
  {
    if (!text.empty() || entry.first != history.begin()->first)
      text += L'|';
    text += entry.second;
  }
  return text;
}

} // namespace kxhelper
