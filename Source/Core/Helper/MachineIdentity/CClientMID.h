#pragma once

#include "Core/Helper/MachineIdentity/MID.h"

namespace kxhelper
{
class ISettings;
}

namespace kxnetwork
{

// The client's MID: keeps the current version and the force-update flags in the settings.
class CClientMID : public kxhelper::MID
{
public:
  CClientMID(boost::shared_ptr<kxhelper::MACAddressSelection> selection,
             boost::shared_ptr<kxhelper::IRebootHash> rebootHash, boost::shared_ptr<kxhelper::ISettings> settings);

  uint32_t GetForceUpdateFlags() override;
  void ResetForceUpdateFlags() override;
  // A stored version that is negative, above the highest or without a computed text is not
  // applied: the highest computed version is used instead, so that GetMID never fails at start.
  void LoadMIDVersion() override;
  void SaveMIDVersion() override;
  int GetBetaMIDVersion() override;

private:
  boost::shared_ptr<kxhelper::ISettings> m_Settings;
};

} // namespace kxnetwork
