#pragma once

#include "Core/Helper/MachineIdentity/MACAddressSelection.h"

#include <cstdint>
#include <map>

namespace zeliotest
{

// Selects the given hardware addresses, one per MID version, in place of the machine's own.
class FakeMACAddressSelection : public kxhelper::MACAddressSelection
{
public:
  explicit FakeMACAddressSelection(std::map<int32_t, kxhelper::MACaddress> addresses = {});

  void SelectMACAddresses() override;

private:
  std::map<int32_t, kxhelper::MACaddress> m_Addresses;
};

} // namespace zeliotest
