#pragma once

#include "Core/Helper/MachineIdentity/MACAddressSelection.h"

#include <string>
#include <utility>
#include <vector>

namespace kxnetwork
{

// Picks the hardware address of every MID version from the machine's Ethernet interfaces: the
// first by interface name, so that the choice is the same on every run. A machine without one
// gets a locally administered address derived from its machine id, which is stable as well.
class MACAddressSelectionOSX : public kxhelper::MACAddressSelection
{
public:
  MACAddressSelectionOSX() = default;
  // For tests: fixed interface addresses and machine id in place of the system's.
  MACAddressSelectionOSX(std::vector<std::pair<std::string, std::string>> interfaces, std::string machineId);

  void SelectMACAddresses() override;

private:
  bool m_Fixed = false;
  std::vector<std::pair<std::string, std::string>> m_Interfaces;
  std::string m_MachineId;
};

} // namespace kxnetwork
