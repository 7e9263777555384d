#include "Core/Helper/MachineIdentity/MIDHandlingOSX.h"

#include "Core/Helper/MachineIdentity/IMIDSystemInformation.h"
#include "Core/Helper/MachineIdentity/MACAddressSelection.h"

namespace kxnetwork
{

MIDHandlingOSX::MIDHandlingOSX(boost::shared_ptr<kxhelper::MACAddressSelection> selection,
                               boost::shared_ptr<kxhelper::IMIDSystemInformation> systemInformation,
                               bool withProductHashes)
  : kxhelper::MIDHandling(std::move(selection), std::move(systemInformation))
  , m_WithProductHashes(withProductHashes)
{
}

std::wstring MIDHandlingOSX::GetMID()
{
  std::wstring text = L"0x" + GetMACAddressSelection()->GetMACAddressForVersion(0).ToString(0, false) + L"_" +
                      GetSystemInformation()->GetPlatformSerialNumber() + L"_MacVersion";
  if (m_WithProductHashes)
    text += L"<" + GetProductHash() + GetEditionHash();
  return text;
}

int MIDHandlingOSX::GetMIDVersion()
{
  return 0;
}

} // namespace kxnetwork
