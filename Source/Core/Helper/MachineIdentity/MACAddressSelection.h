#pragma once

#include "Core/Helper/MachineIdentity/MACaddress.h"

#include <map>

namespace kxhelper
{

// One hardware address per MID version; the platform fills the map.
class MACAddressSelection
{
public:
  virtual ~MACAddressSelection();
  virtual void SelectMACAddresses() = 0;

  // The address of exactly that version, or all zero.
  MACaddress GetMACAddressForVersion(int version) const;

protected:
  std::map<int32_t, MACaddress> m_AddressesByVersion;
};

} // namespace kxhelper
