#include "Core/Helper/MachineIdentity/MACAddressSelection.h"

namespace kxhelper
{

MACAddressSelection::~MACAddressSelection() = default;

MACaddress MACAddressSelection::GetMACAddressForVersion(int version) const
{
  const auto found = m_AddressesByVersion.find(version);
  return found == m_AddressesByVersion.end() ? MACaddress() : found->second;
}

} // namespace kxhelper
