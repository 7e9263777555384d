#include "Core/Helper/MachineIdentity/MIDHandlingV1OSX.h"

#include "Core/Helper/MachineIdentity/IMIDSystemInformation.h"
#include "Core/Helper/MachineIdentity/MACAddressSelection.h"

#include <cwctype>

namespace kxnetwork
{
namespace MIDHandlingV1OSXDetail
{
std::wstring Twelve(const std::wstring& text)
{
  if (text.size() >= 12)
    return text.substr(0, 12);
  return std::wstring(12 - text.size(), L'~') + text;
}
} // namespace MIDHandlingV1OSXDetail

std::wstring MIDHandlingV1OSX::GetMID()
{
  std::wstring text =
      L"o" + MIDHandlingV1OSXDetail::Twelve(GetMACAddressSelection()->GetMACAddressForVersion(1).ToString(0, false)) +
      MIDHandlingV1OSXDetail::Twelve(GetSystemInformation()->GetPlatformSerialNumber()) + L"<" + GetProductHash() +
      GetEditionHash();
  for (wchar_t& c : text)
    c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

int MIDHandlingV1OSX::GetMIDVersion()
{
  return 1;
}

} // namespace kxnetwork
