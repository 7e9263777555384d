#include "Core/Helper/MachineIdentity/CClientMID.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/MachineIdentity/ProductName.h"
#include "Core/Helper/Settings/ISettings.h"

namespace kxnetwork
{

CClientMID::CClientMID(boost::shared_ptr<kxhelper::MACAddressSelection> selection,
                       boost::shared_ptr<kxhelper::IRebootHash> rebootHash,
                       boost::shared_ptr<kxhelper::ISettings> settings)
  : kxhelper::MID(std::move(selection), std::move(rebootHash))
  , m_Settings(std::move(settings))
{
}

uint32_t CClientMID::GetForceUpdateFlags()
{
  return static_cast<uint32_t>(m_Settings->GetInt(L"MIDForceUpdate")) | (kxhelper::IsBrandedBuild() ? 1u : 0u);
}

void CClientMID::ResetForceUpdateFlags()
{
  m_Settings->SetValue(L"MIDForceUpdate", kxhelper::SettingVariant(int32_t(0)), false, kxhelper::ChangedByLogic);
}

void CClientMID::LoadMIDVersion()
{
  const int32_t stored = m_Settings->GetInt(L"MIDVersion");
  const kxhelper::MIDHistory::Map history = GetMIDHistory();
  if (stored >= 0 && stored <= GetMaxSupportedMIDVersion() && history.count(stored) != 0)
  {
    SetMIDVersion(stored);
    return;
  }
  int32_t fallback = 0;
  for (const auto& entry : history)
    if (entry.first >= 0 && entry.first <= GetMaxSupportedMIDVersion())
      fallback = entry.first;
  kxhelper::LogF(200, L"CClientMID::LoadMIDVersion(): stored MID version %1% is not usable, using version %2%", stored,
                 fallback);
  SetMIDVersion(fallback);
}

void CClientMID::SaveMIDVersion()
{
  m_Settings->SetValue(L"MIDVersion", kxhelper::SettingVariant(int32_t(GetMIDVersion())), false,
                       kxhelper::ChangedByLogic);
}

int CClientMID::GetBetaMIDVersion()
{
  return m_Settings->GetInt(L"MIDBetaVersion");
}

} // namespace kxnetwork
