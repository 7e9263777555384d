#include "Core/Helper/MachineIdentity/MIDHandling.h"

#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "Core/Helper/Edition/Edition.h"
#include "Core/Helper/Encryption/MD5Hasher.h"
#include "Core/Helper/MachineIdentity/IMIDSystemInformation.h"
#include "Core/Helper/MachineIdentity/MACAddressSelection.h"
#include "Core/Helper/MachineIdentity/ProductName.h"
#include "Core/Helper/TextHelpers/StringConversion.h"

#include <cwctype>

namespace kxhelper
{

MIDHandling::MIDHandling(boost::shared_ptr<MACAddressSelection> selection,
                         boost::shared_ptr<IMIDSystemInformation> systemInformation)
  : m_Selection(std::move(selection))
  , m_SystemInformation(std::move(systemInformation))
{
}

std::wstring MIDHandling::HashText(const std::wstring& text)
{
  const std::string utf8 = kxstd::WStringToUtf8(text);
  // HashToHex digests the bytes it is given and prints the digest.
  std::wstring hex = MD5Hasher::HashToHex(ByteArrayHelper::FromBytes(utf8.data(), utf8.size()));
  for (wchar_t& c : hex)
    c = static_cast<wchar_t>(std::towlower(c));
  return hex;
}

std::wstring MIDHandling::GetProductHash()
{
  if (Edition::IsZelioEdition() || IsBrandedBuild())
    return HashText(ProductNameStore::GetProductName());
  return std::wstring(32, L'~');
}

std::wstring MIDHandling::GetEditionHash()
{
  return HashText(Edition::IsZelioEdition() ? L"Zelio" : L"Kestrix");
}

} // namespace kxhelper
