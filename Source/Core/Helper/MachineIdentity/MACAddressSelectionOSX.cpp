#include "Core/Helper/MachineIdentity/MACAddressSelectionOSX.h"

#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/TextHelpers/StringConversion.h"
#include "Platform/KXNetworkInterfaces/KXHardwareAddresses.h"
#include "Platform/KXSystemMonitoring/KXMachineId.h"

namespace kxnetwork
{

MACAddressSelectionOSX::MACAddressSelectionOSX(std::vector<std::pair<std::string, std::string>> interfaces,
                                               std::string machineId)
  : m_Fixed(true)
  , m_Interfaces(std::move(interfaces))
  , m_MachineId(std::move(machineId))
{
}

void MACAddressSelectionOSX::SelectMACAddresses()
{
  std::vector<std::pair<std::string, std::string>> interfaces = m_Interfaces;
  std::string machineId = m_MachineId;
  if (!m_Fixed)
  {
    interfaces = KXHardwareAddresses::ethernetAddresses();
    std::string reason;
    if (!KXMachineId::machineId(machineId, reason))
      kxhelper::LogF(200, L"MACAddressSelectionOSX::SelectMACAddresses: no machine id (%1%)",
                     kxstd::Utf8ToWString(reason));
  }

  kxhelper::MACaddress chosen;
  for (const auto& entry : interfaces)
  {
    try
    {
      chosen = kxhelper::MACaddress(kxstd::Utf8ToWString(entry.second));
      break;
    }
    catch (const kxstd::CException&)
    {
      // A malformed address text: try the next interface.
    }
  }
  if (chosen.IsZero() && machineId.size() >= 12)
  {
    // Locally administered unicast, so it never collides with a vendor's address.
    std::wstring text = kxstd::Utf8ToWString(machineId.substr(0, 12));
    try
    {
      chosen = kxhelper::MACaddress(text);
      const unsigned first = (std::stoul(text.substr(0, 2), nullptr, 16) | 0x02u) & ~0x01u;
      const wchar_t* digits = L"0123456789abcdef";
      text[0] = digits[first >> 4];
      text[1] = digits[first & 0xF];
      chosen = kxhelper::MACaddress(text);
    }
    catch (const std::exception&)
    {
      chosen.Clear();
    }
  }
  for (int version = 0; version <= 2; ++version)
    m_AddressesByVersion[version] = chosen;
}

} // namespace kxnetwork
