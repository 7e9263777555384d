#include "Core/Helper/Route/RequestRouteRequestData.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Identifiers/Guid.h"

namespace kxhelper
{

RequestRouteRequestData::RequestRouteRequestData()
  : m_RAApiKey{}
{
}

BCommand RequestRouteRequestData::ToBCommand() const
{
  BCommand command(CommandType, CommandClass, nullptr);
  if (!m_ControlID.empty())
    command.AddParamString(1, m_ControlID);
  if (m_ConnectionMode != 0)
    command.AddParamUInt(2, m_ConnectionMode);
  if (m_ActionId != 0)
    command.AddParamInt(3, m_ActionId);
  if (!m_ClientType.empty())
    command.AddParamString(5, m_ClientType);
  if (m_TargetId != 0)
    command.AddParamInt(6, m_TargetId);
  if (m_RAApiData.get<0>() != 0 && m_RAApiData.get<1>())
    command.AddParamByteArray(7, m_RAApiData);
  if (!m_RAApiKey.is_nil())
    command.AddParamGuid(8, m_RAApiKey);
  command.AddParamByteArray(9, m_ClientInfo.ToBCommand().Serialize());
  if (m_SmartAccess.GetAccess() != 0)
    command.AddParamByteArray(10, m_SmartAccess.ToBCommand().Serialize());
  if (SupportsLimiter)
    command.AddParamBool(11, true);
  if (CBFeatures.Has(CBFeature::LimiterBar))
    command.AddParamByte(12, CBFeaturesToByte(CBFeatures));
  return command;
}

std::wstring RequestRouteRequestData::ToString() const
{
  return L"RequestRouteRequestDataControlID=" + m_ControlID + L" ConnectionMode=" + std::to_wstring(m_ConnectionMode) +
         L" ActionId=" + std::to_wstring(m_ActionId) + L" ClientType=" + m_ClientType + L" TargetId=" +
         std::to_wstring(m_TargetId) + L" RAApiData={" + std::to_wstring(m_RAApiData.get<0>()) + L" bytes}" +
         L" RAApiKey=" + GuidToString(m_RAApiKey, GuidFormatPlain) + L" " + m_ClientInfo.ToString() + L" " +
         m_SmartAccess.ToString() + L" SupportsLimiter=" + (SupportsLimiter ? L"1" : L"0") + L" CBFeatures=" +
         CBFeaturesToString(CBFeatures);
}

} // namespace kxhelper
