#include "Core/Helper/ProviderRecords/ClientVersionInfo.h"

#include "Core/Helper/BCommand/BCommand.h"

namespace kxhelper
{

BCommand ClientVersionInfo::ToBCommand() const
{
  BCommand command(CommandType, CommandClass, nullptr);
  if (m_SourceId != 0)
    command.AddParamUInt(1, m_SourceId);
  if (m_Version.IsValid())
  {
    kxversion::VersionString version(m_Version);
    command.AddParamString(2, version.ToText());
  }
  if (!m_MID.empty())
    command.AddParamString(3, m_MID);
  if (!m_PreferredRouter.empty())
    command.AddParamString(4, m_PreferredRouter);
  if (m_TerminalServerUserId != 0)
    command.AddParamUInt(5, m_TerminalServerUserId);
  if (m_ClientId != 0)
    command.AddParamUInt(6, m_ClientId);
  return command;
}

std::wstring ClientVersionInfo::ToString() const
{
  // The text form fills the version's cache, so it is taken from a copy.
  kxversion::VersionString version(m_Version);
  return L" KXVersion:" + version.ToText() + L" MID:" + m_MID + L" ClientId:" + std::to_wstring(m_ClientId) +
         L" PreferredRouter:" + m_PreferredRouter + L" TerminalServerUserId:" +
         std::to_wstring(m_TerminalServerUserId) + L" SourceId:" + std::to_wstring(m_SourceId);
}

} // namespace kxhelper
