#include "Core/Helper/Edition/Edition.h"
#include "Core/Helper/MachineIdentity/CClientMID.h"
#include "Core/Helper/MachineIdentity/IRebootHash.h"
#include "Core/Helper/MachineIdentity/MACAddressSelection.h"
#include "Core/Helper/MachineIdentity/MIDHandling.h"
#include "Core/Helper/MachineIdentity/MIDHistoryNotFoundException.h"
#include "Core/Helper/MachineIdentity/ProductName.h"
#include "Core/Helper/Settings/Settings.h"
#include "Core/Helper/Std/CException.h"
#include "TestSupport/FakeMACAddressSelection.h"
#include "TestSupport/FakeMIDHandling.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/OwnProcess.h"

#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

namespace MIDContainerTestsDetail
{

using kxhelper::MACaddress;
using kxhelper::MIDHistory;

using zeliotest::FakeMIDHandling;

// One address, for version 1.
boost::shared_ptr<zeliotest::FakeMACAddressSelection> FakeSelection()
{
  return boost::make_shared<zeliotest::FakeMACAddressSelection>(
      std::map<int32_t, MACaddress>{{1, MACaddress(L"00:1a:2b:3c:4d:5e")}});
}

class FakeRebootHash : public kxhelper::IRebootHash
{
public:
  std::wstring GetRebootHash() override { return L"{boot}"; }
};

TEST(MachineIdentityMAC, ParseAndPrint)
{
  const MACaddress a(L"00:1A:2B:3C:4D:5E");
  EXPECT_TRUE(a == MACaddress(L"001a2b3c4d5e"));
  EXPECT_TRUE(a == MACaddress(L"00-1a-2B-3c-4D-5e"));
  EXPECT_EQ(a.ToString(1, true), L"00:1A:2B:3C:4D:5E");
  EXPECT_EQ(a.ToString(2, false), L"00-1a-2b-3c-4d-5e");
  EXPECT_EQ(a.ToString(0, false), L"001a2b3c4d5e");
  EXPECT_TRUE(MACaddress(L"").IsZero());
  EXPECT_EQ(MACaddress(L"0:1:2:3:4:5A").ToString(1, true), L"00:01:02:03:04:5A");

  for (const wchar_t* bad : {L"00:1A:2B:3C:4D", L"00:1A:2B:3C:4D:5E:6F", L"00::1A:2B:3C:4D5E", L"GG1A2B3C4D5E",
                             L"001A2B3C4D5", L"0x1A2B3C4D5E"})
  {
    try
    {
      MACaddress parsed(bad);
      ADD_FAILURE() << "parsed";
    }
    catch (const kxstd::CException& error)
    {
      EXPECT_STREQ(error.what(), "MACaddress: parse error");
    }
  }
  EXPECT_TRUE(MACaddress(L"00:90:7F:11:22:33").SameVendor(MACaddress(L"00:90:7F:AA:BB:CC")));
  EXPECT_FALSE(MACaddress(L"00:90:7E:11:22:33").SameVendor(MACaddress(L"00:90:7F:11:22:33")));

  const auto selection = FakeSelection();
  selection->SelectMACAddresses();
  EXPECT_TRUE(selection->GetMACAddressForVersion(1) == a);
  EXPECT_TRUE(selection->GetMACAddressForVersion(2).IsZero());
}

TEST(MIDHistory, AllMIDsAndGaps)
{
  zeliotest::LogCapture capture(0);
  MIDHistory::Map full{{0, L"a"}, {1, L"b"}, {2, L"c"}};
  EXPECT_EQ(MIDHistory::GetAllMIDs(full), (std::vector<std::wstring>{L"a", L"b", L"c"}));
  EXPECT_EQ(MIDHistory::ToString(full), L"a|b|c");
  EXPECT_TRUE(capture.Texts().empty());

  MIDHistory::Map gap{{0, L"a"}, {2, L"c"}};
  EXPECT_EQ(MIDHistory::GetAllMIDs(gap), (std::vector<std::wstring>{L"a", L"c"}));
  EXPECT_EQ(capture.Texts(),
            std::vector<std::wstring>{L"MIDHistory::GetAllMIDs(): midVersions incomplete. MIDVersion 2 MIDs Size 2"});

  MIDHistory history;
  EXPECT_EQ(MIDHistory::ToString(history.GetMap()), L"");
  EXPECT_EQ(history.GetMID(0), L"");
  EXPECT_THROW(history.GetMID(1), kxhelper::MIDHistoryNotFoundException);
}

TEST(ProductName, GuiNameFrozenAtFirstRead)
{
  ZELIOTEST_IN_OWN_PROCESS();
  EXPECT_EQ(kxhelper::GetGuiName(), L"Kestrix");
  kxhelper::SetProductName(L"Zelio", false);
  EXPECT_EQ(kxhelper::GetGuiName(), L"Kestrix");
  EXPECT_EQ(kxhelper::ProductNameStore::GetProductName(), L"Zelio");
  EXPECT_FALSE(kxhelper::IsBrandedBuild());
}

TEST(MachineIdentityHash, ProductAndEditionHashes)
{
  ZELIOTEST_IN_OWN_PROCESS();
  kxhelper::Edition::SetEdition(1);
  EXPECT_EQ(kxhelper::MIDHandling::GetProductHash(), std::wstring(32, L'~'));
  // MD5 of "abc" (RFC 1321 test suite).
  EXPECT_EQ(kxhelper::MIDHandling::HashText(L"abc"), L"900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(kxhelper::MIDHandling::GetEditionHash(), kxhelper::MIDHandling::HashText(L"Kestrix"));
}

class MachineIdentity : public ::testing::Test
{
protected:
  boost::shared_ptr<kxnetwork::CClientMID> MakeMID()
  {
    auto mid =
        boost::make_shared<kxnetwork::CClientMID>(FakeSelection(), boost::make_shared<FakeRebootHash>(), m_Settings);
    mid->AddMIDHandling(boost::make_shared<FakeMIDHandling>(0, L"v0"));
    mid->AddMIDHandling(boost::make_shared<FakeMIDHandling>(1, L"v1"));
    mid->AddMIDHandling(boost::make_shared<FakeMIDHandling>(2, L"v2"));
    return mid;
  }
  void StoreVersion(int32_t version)
  {
    m_Settings->SetValue(L"MIDVersion", kxhelper::SettingVariant(version), false, kxhelper::ChangedByLogic);
  }
  boost::shared_ptr<kxhelper::Settings> m_Settings = boost::make_shared<kxhelper::Settings>(L"machine", 1);
};

TEST_F(MachineIdentity, VersionRulesAndThrowForMissingEntry)
{
  auto mid = MakeMID();
  EXPECT_EQ(mid->GetMID(), L""); // before the first update
  mid->SetMIDVersion(1);
  EXPECT_THROW(mid->GetMID(), kxhelper::MIDHistoryNotFoundException);
  mid->SetMIDVersion(3);
  EXPECT_EQ(mid->GetMIDVersion(), 0);
  mid->SetMIDVersion(2);
  EXPECT_EQ(mid->GetMIDVersion(), 2);
  EXPECT_EQ(m_Settings->GetInt(L"MIDVersion"), 2);
  mid->SetMIDVersion(-1);
  EXPECT_EQ(mid->GetMIDVersion(), -1);
  EXPECT_THROW(mid->GetMID(), kxhelper::MIDHistoryNotFoundException);
  EXPECT_EQ(kxhelper::MID::GetMIDFlags(), 128);
  EXPECT_EQ(mid->GetRebootHash(), L"{boot}");
}

// A second object over the same storage, as after a restart, comes up with the same identity.
TEST_F(MachineIdentity, StoredVersionSurvivesRestart)
{
  {
    auto first = MakeMID();
    first->UpdateAllMIDs();
    first->SetMIDVersion(1);
    EXPECT_EQ(first->GetMID(), L"v1");
  }
  auto second = MakeMID();
  second->UpdateAllMIDs();
  EXPECT_EQ(second->GetMIDVersion(), 1);
  EXPECT_EQ(second->GetMID(), L"v1");
  EXPECT_EQ(MIDHistory::ToString(second->GetMIDHistory()), L"v0|v1|v2");
}

TEST_F(MachineIdentity, UnusableStoredVersionFallsBackAndLogs)
{
  for (int32_t stored : {-1, -2147483647 - 1, 3, 77})
  {
    zeliotest::LogCapture capture(0);
    StoreVersion(stored);
    auto mid = MakeMID();
    ASSERT_NO_THROW(mid->UpdateAllMIDs());
    EXPECT_EQ(mid->GetMIDVersion(), 2) << stored;
    EXPECT_EQ(mid->GetMID(), L"v2");
    EXPECT_EQ(m_Settings->GetInt(L"MIDVersion"), 2);
    EXPECT_TRUE(capture.Contains(L"CClientMID::LoadMIDVersion(): stored MID version " + std::to_wstring(stored) +
                                 L" is not usable, using version 2"));
  }
}

TEST_F(MachineIdentity, CurrentMIDAndForceUpdateFlags)
{
  auto mid = MakeMID();
  kxhelper::SetCurrentMID(mid);
  EXPECT_EQ(kxhelper::GetCurrentMID(), mid);
  kxhelper::ResetCurrentMID();
  EXPECT_FALSE(kxhelper::GetCurrentMID());

  m_Settings->SetValue(L"MIDForceUpdate", kxhelper::SettingVariant(int32_t(6)), false, kxhelper::ChangedByLogic);
  EXPECT_EQ(mid->GetForceUpdateFlags(), 6u);
  mid->ResetForceUpdateFlags();
  EXPECT_EQ(mid->GetForceUpdateFlags(), 0u);
}

} // namespace MIDContainerTestsDetail

#include "Core/Helper/MachineIdentity/CreateClientMID.h"
#include "Core/Helper/MachineIdentity/IMIDSystemInformation.h"
#include "Core/Helper/MachineIdentity/MACAddressSelectionOSX.h"
#include "Core/Helper/Settings/CreateStorageInterface.h"
#include "Core/Helper/Settings/StorageInterface.h"
#include "Platform/KXNetworkInterfaces/KXHardwareAddresses.h"

namespace MIDContainerTestsDetail
{

class FixedSystemInformation : public kxhelper::IMIDSystemInformation
{
public:
  std::wstring GetPlatformSerialNumber() override { return L"C02XK1ABJGH5"; }
};

TEST(MachineIdentityPlatform, SelectionPrefersFirstInterfaceThenMachineId)
{
  kxnetwork::MACAddressSelectionOSX withInterfaces({{"eth0", "bad"}, {"eth1", "02:42:ac:11:00:02"}},
                                                   "3d1219c7c4c5404aaa1f6d2a48adfda4");
  withInterfaces.SelectMACAddresses();
  EXPECT_EQ(withInterfaces.GetMACAddressForVersion(2).ToString(1, false), L"02:42:ac:11:00:02");

  kxnetwork::MACAddressSelectionOSX noInterfaces({}, "3d1219c7c4c5404aaa1f6d2a48adfda4");
  noInterfaces.SelectMACAddresses();
  // Locally administered unicast bits set on the machine id's first byte.
  EXPECT_EQ(noInterfaces.GetMACAddressForVersion(0).ToString(0, false), L"3e1219c7c4c5");
}

TEST(MachineIdentityPlatform, VersionTextsOfTheMeetingProduct)
{
  ZELIOTEST_IN_OWN_PROCESS();
  kxhelper::Edition::SetEdition(kxhelper::Edition::ZelioEdition);
  kxhelper::SetProductName(L"Zelio", false);
  auto settings = boost::make_shared<kxhelper::Settings>(L"machine", 1);
  auto selection = boost::make_shared<kxnetwork::MACAddressSelectionOSX>(
      std::vector<std::pair<std::string, std::string>>{{"eth0", "00:1A:2B:3C:4D:5E"}}, "");
  auto mid = kxnetwork::CreateClientMID(settings, selection, boost::make_shared<FakeRebootHash>(),
                                        boost::make_shared<FixedSystemInformation>());
  const std::wstring hashes = kxhelper::MIDHandling::HashText(L"Zelio") + kxhelper::MIDHandling::HashText(L"Zelio");
  const MIDHistory::Map history = mid->GetMIDHistory();
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history.at(0), L"0x001a2b3c4d5e_C02XK1ABJGH5_MacVersion<" + hashes);
  EXPECT_EQ(history.at(1), L"o001a2b3c4d5ec02xk1abjgh5<" + hashes);
  EXPECT_EQ(history.at(2), L"applemacos02001a2b3c4d5ec02xk1abjgh5<" + hashes);
  EXPECT_EQ(kxhelper::GetCurrentMID(), mid);
  kxhelper::ResetCurrentMID();
}

// The identity of this machine, from its own sources, is the same for two objects over the same
// settings storage, as after a restart.
boost::shared_ptr<kxhelper::Settings> StoredSettings()
{
  auto settings = boost::make_shared<kxhelper::Settings>(L"machine", 1);
  const std::shared_ptr<kxhelper::StorageInterface> storage = kxhelper::CreateStorageInterface(1, true);
  settings->SetStorage(storage);
  settings->LoadFromStorage(storage, 0);
  return settings;
}

TEST(MachineIdentityPlatform, StableOnThisMachine)
{
  ZELIOTEST_IN_OWN_PROCESS();
  kxhelper::Edition::SetEdition(kxhelper::Edition::ZelioEdition);
  auto settings = StoredSettings();
  auto first = kxnetwork::CreateClientMID(settings);
  const MIDHistory::Map history = first->GetMIDHistory();
  first->SetMIDVersion(1);
  kxhelper::ResetCurrentMID();
  first.reset();

  settings.reset();

  // A fresh settings object reads what the first one stored.
  auto second = kxnetwork::CreateClientMID(StoredSettings());
  EXPECT_EQ(second->GetMIDHistory(), history);
  EXPECT_EQ(second->GetMIDVersion(), 1);
  EXPECT_EQ(second->GetMID(), history.at(1));
  kxhelper::ResetCurrentMID();
}

TEST(MachineIdentityPlatform, HardwareAddressesOfThisMachineAreWellFormed)
{
  for (const auto& entry : KXHardwareAddresses::ethernetAddresses())
    EXPECT_NO_THROW(MACaddress(std::wstring(entry.second.begin(), entry.second.end()))) << entry.first;
}

} // namespace MIDContainerTestsDetail
