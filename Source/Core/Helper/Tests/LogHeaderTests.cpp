#include "Core/Helper/Carrier/OwnPortwellID.h"
#include "Core/Helper/Logging/Log.h"
#include "Core/Helper/MachineIdentity/MID.h"
#include "Core/Helper/MachineIdentity/MIDHistoryNotFoundException.h"
#include "Core/Helper/Settings/Settings.h"
#include "Core/Helper/StartupInformation/StartupInfo.h"
#include "TestSupport/FakeMACAddressSelection.h"
#include "TestSupport/FakeMIDHandling.h"
#include "TestSupport/LogCapture.h"

#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

#include <algorithm>

namespace LogHeaderTestsDetail
{

const std::wstring MissingAddOnChannels = L"GetInt failed for AddOnChannels";

class PlainMID : public kxhelper::MID
{
public:
  PlainMID()
    : kxhelper::MID(boost::make_shared<zeliotest::FakeMACAddressSelection>(), nullptr)
  {
  }
  uint32_t GetForceUpdateFlags() override { return 0; }
  void ResetForceUpdateFlags() override {}
  void LoadMIDVersion() override { SetMIDVersion(1); }
  void SaveMIDVersion() override {}
  int GetBetaMIDVersion() override { return 0; }
};

class LogHeader : public ::testing::Test
{
protected:
  std::vector<std::wstring> Keys(const std::vector<kxhelper::StartupInfoItem>& items)
  {
    std::vector<std::wstring> keys;
    for (const auto& item : items)
      keys.push_back(item.first);
    return keys;
  }
  std::wstring ValueOf(const std::vector<kxhelper::StartupInfoItem>& items, const std::wstring& key)
  {
    for (const auto& item : items)
      if (item.first == key)
        return item.second;
    return L"<none>";
  }
  void Set(const wchar_t* key, const kxhelper::SettingVariant& value)
  {
    m_Settings->SetValue(key, value, true, kxhelper::ChangedByLogic);
  }
  boost::shared_ptr<kxhelper::Settings> m_Settings = boost::make_shared<kxhelper::Settings>(L"machine", 1);
  kxversion::BuildVersion m_Version{15, 2, 345};
};

TEST_F(LogHeader, ItemsInOrderWithoutSecrets)
{
  Set(L"Proxy_IP", L"10.0.0.1:8080");
  Set(L"ProxyUsername", L"bob");
  Set(L"ClientIC", kxhelper::SettingVariant(int32_t(4711)));
  kxhelper::SetOwnPortwellID(*m_Settings, -5, L"");
  auto info = kxhelper::StartupInfo::Create(m_Settings, nullptr, L"Info (100)", m_Version);
  ASSERT_TRUE(info);
  const auto items = info->GetItems();
  const std::vector<std::wstring> expected = {
      L"Start:",          L"Version:", L"ID:", L"Loglevel:",       L"Server:", L"IC:",      L"CPU:",
      L"CPU extensions:", L"OS:",      L"IP:", L"Proxy-Settings:", L"WebKit:", L"AppPath:", L"UID:"};
  EXPECT_EQ(Keys(items), expected);
  EXPECT_EQ(ValueOf(items, L"ID:"), L"4294967291");
  EXPECT_EQ(ValueOf(items, L"IC:"), L"4711");
  EXPECT_EQ(ValueOf(items, L"Loglevel:"), L"Info (100)");
  EXPECT_EQ(ValueOf(items, L"Version:"), m_Version.ToLongString());
  EXPECT_EQ(ValueOf(items, L"Proxy-Settings:"), L"Type=1 IP=10.0.0.1:8080 User=bob");
  const std::wstring os = ValueOf(items, L"OS:");
  EXPECT_TRUE(os.size() > 9 && (os.substr(os.size() - 9) == L" (64-bit)" || os.substr(os.size() - 9) == L" (32-bit)"));

  EXPECT_FALSE(kxhelper::StartupInfo::Create(nullptr, nullptr, L"", m_Version));
}

TEST_F(LogHeader, MIDLinesOnlyWithAMIDAndItsFailureWritesNothing)
{
  auto mid = boost::make_shared<PlainMID>();
  mid->AddMIDHandling(boost::make_shared<zeliotest::FakeMIDHandling>(1, L"the-mid"));
  mid->SetMIDVersion(1);
  zeliotest::LogCapture capture(300);
  // Version 1 has no text yet: the header is not written and the level stays.
  EXPECT_THROW(kxhelper::LogStartupInfo(m_Settings, mid, m_Version), kxhelper::MIDHistoryNotFoundException);
  for (const std::wstring& line : capture.Texts())
    EXPECT_EQ(line, MissingAddOnChannels);
  EXPECT_EQ(kxhelper::GetLogLevel(), 300);

  mid->UpdateAllMIDs();
  const auto items = kxhelper::StartupInfo::Create(m_Settings, mid, L"", m_Version)->GetItems();
  EXPECT_EQ(ValueOf(items, L"MID:"), L"the-mid");
  EXPECT_EQ(ValueOf(items, L"MIDv:"), L"1");
}

TEST_F(LogHeader, WrittenAtLevel100WhateverTheThreshold)
{
  zeliotest::LogCapture capture(300);
  ASSERT_EQ(kxhelper::GetLogLevel(), 300);
  kxhelper::LogStartupInfo(m_Settings, nullptr, m_Version);
  EXPECT_EQ(kxhelper::GetLogLevel(), 300);
  std::vector<zeliotest::LogLine> lines = capture.Lines();
  // The base settings object does not declare "AddOnChannels" (the client settings do) and
  // says so when it is read.
  lines.erase(std::remove_if(lines.begin(), lines.end(),
                             [](const zeliotest::LogLine& line) { return line.text == MissingAddOnChannels; }),
              lines.end());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].loggerIndex, 3);
  const std::wstring& text = lines[0].text;
  EXPECT_EQ(text.rfind(L"\nStart:              ", 0), 0u);
  EXPECT_EQ(text.back(), L'\n');
  EXPECT_NE(text.find(L"\nLoglevel:           Error (300)\n"), std::wstring::npos);
  EXPECT_NE(text.find(L"\nIC:" + std::wstring(17, L' ')), std::wstring::npos);
  EXPECT_EQ(text.find(L"AddOn-Channels:"), std::wstring::npos);
  EXPECT_EQ(text.find(L"MID:"), std::wstring::npos);

  // No header without settings.
  capture.Clear();
  kxhelper::LogStartupInfo(nullptr, nullptr, m_Version);
  EXPECT_TRUE(capture.Texts().empty());
  EXPECT_EQ(kxhelper::GetLogLevel(), 300);
}

} // namespace LogHeaderTestsDetail
