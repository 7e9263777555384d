// The stored MID version comes from the settings file and hardware address texts from the
// system. Neither may make the identity throw at start or crash the address parser.
#include "Core/Helper/MachineIdentity/CClientMID.h"
#include "Core/Helper/MachineIdentity/IMIDHandling.h"
#include "Core/Helper/MachineIdentity/MACAddressSelection.h"
#include "Core/Helper/MachineIdentity/MACaddress.h"
#include "Core/Helper/Settings/Settings.h"
#include "Core/Helper/Std/CException.h"
#include "Core/Helper/TextHelpers/StringConversion.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace MachineIdentityFuzzerDetail
{
class Selection : public kxhelper::MACAddressSelection
{
public:
  void SelectMACAddresses() override {}
};

class Handling : public kxhelper::IMIDHandling
{
public:
  explicit Handling(int version)
    : m_Version(version)
  {
  }
  std::wstring GetMID() override { return L"mid" + std::to_wstring(m_Version); }
  int GetMIDVersion() override { return m_Version; }

private:
  int m_Version;
};
} // namespace MachineIdentityFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace MachineIdentityFuzzerDetail;
  static const boost::shared_ptr<kxhelper::Settings> settings = boost::make_shared<kxhelper::Settings>(L"machine", 1);
  if (size < 4)
    return 0;
  int32_t stored = 0;
  std::memcpy(&stored, data, 4);
  settings->SetValue(L"MIDVersion", kxhelper::SettingVariant(stored), true, kxhelper::ChangedByLogic);

  kxnetwork::CClientMID mid(boost::make_shared<Selection>(), nullptr, settings);
  for (int version = 0; version <= 2; ++version)
    mid.AddMIDHandling(boost::make_shared<Handling>(version));
  mid.UpdateAllMIDs();
  if (mid.GetMID().empty()) // throws if the stored version was applied without a check
    std::abort();

  const std::wstring text = kxstd::Utf8ToWString(std::string(reinterpret_cast<const char*>(data) + 4, size - 4));
  try
  {
    const kxhelper::MACaddress address(text);
    if (!(kxhelper::MACaddress(address.ToString(1, false)) == address))
      std::abort();
  }
  catch (const kxstd::CException&)
  {
  }
  return 0;
}
