#include "Core/Helper/Carrier/OwnPortwellID.h"
#include "Core/Helper/Settings/Settings.h"

#include <gmock/gmock.h>

#include <thread>

namespace OwnClientIdTestsDetail
{

using kxhelper::GetOwnPortwellID;
using kxhelper::SetOwnPortwellID;

// The registry is process-wide: each test reads only ids it has set itself.
class OwnClientId : public ::testing::Test
{
protected:
  void UseGateway(const wchar_t* gateway)
  {
    m_Settings.SetValue(L"Uses_CustomServer", kxhelper::SettingVariant(true), true, kxhelper::ChangedByLogic);
    m_Settings.SetValue(L"Gatewayname", kxhelper::SettingVariant(gateway), true, kxhelper::ChangedByLogic);
  }
  kxhelper::Settings m_Settings{L"machine", 1};
};

TEST_F(OwnClientId, WithoutCustomServerEveryHostSharesTheDefault)
{
  SetOwnPortwellID(m_Settings, 5, L"anyhost:5938");
  EXPECT_EQ(GetOwnPortwellID(m_Settings, L""), 5);
  EXPECT_EQ(GetOwnPortwellID(m_Settings, L"other"), 5);
  SetOwnPortwellID(m_Settings, 0, L"x");
  EXPECT_EQ(GetOwnPortwellID(m_Settings, L"anyhost"), 0);
}

TEST_F(OwnClientId, CustomServerKeepsOneIdPerGateway)
{
  UseGateway(L"gwA");
  SetOwnPortwellID(m_Settings, 7, L"gwA:5938");
  EXPECT_EQ(GetOwnPortwellID(m_Settings, L""), 7);
  EXPECT_EQ(GetOwnPortwellID(m_Settings, L"gwA"), 7);

  SetOwnPortwellID(m_Settings, 9, L"gwB");
  EXPECT_EQ(GetOwnPortwellID(m_Settings, L""), 7);
  EXPECT_EQ(GetOwnPortwellID(m_Settings, L"gwB:1"), 9);
  EXPECT_EQ(GetOwnPortwellID(m_Settings, L"never"), 0);

  // The gateway name compares case-sensitively.
  SetOwnPortwellID(m_Settings, 11, L"GWA");
  EXPECT_EQ(GetOwnPortwellID(m_Settings, L""), 7);
  EXPECT_EQ(GetOwnPortwellID(m_Settings, L"GWA:80"), 11);

  // IPv6 literals share the entry with and without brackets and port.
  SetOwnPortwellID(m_Settings, 13, L"[::1]:5938");
  EXPECT_EQ(GetOwnPortwellID(m_Settings, L"::1"), 13);
}

TEST_F(OwnClientId, ConcurrentUse)
{
  UseGateway(L"gwA");
  std::vector<std::thread> threads;
  for (int t = 1; t <= 4; ++t)
    threads.emplace_back([this, t] {
      const std::wstring host = L"host" + std::to_wstring(t);
      for (int i = 0; i < 200; ++i)
        SetOwnPortwellID(m_Settings, t, host);
      EXPECT_EQ(GetOwnPortwellID(m_Settings, host + L":1"), t);
    });
  for (std::thread& thread : threads)
    thread.join();
}

} // namespace OwnClientIdTestsDetail
