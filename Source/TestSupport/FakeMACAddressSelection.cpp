#include "TestSupport/FakeMACAddressSelection.h"

namespace zeliotest
{

FakeMACAddressSelection::FakeMACAddressSelection(std::map<int32_t, kxhelper::MACaddress> addresses)
  : m_Addresses(std::move(addresses))
{
}

void FakeMACAddressSelection::SelectMACAddresses()
{
  m_AddressesByVersion = m_Addresses;
}

} // namespace zeliotest
