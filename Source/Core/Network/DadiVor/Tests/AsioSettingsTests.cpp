#include "Core/Helper/BCommand/AnyValue.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Network/DadiVor/Settings/AsioSettings.h"
#include "TestSupport/LogCapture.h"

#include <gmock/gmock.h>

#include <boost/asio/ip/address.hpp>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace AsioSettingsTests
{

using boost::asio::ip::make_address;
using kxdadivor::AsioSettings;

TEST(AsioSettings, DeclaresTheLibraryKeys)
{
  AsioSettings settings(L"machine");
  // A few telling declarations: type tag in the high half, 0x40000001 plus the options below.
  EXPECT_EQ(settings.GetPropertyFlags(L"ExternalListenIP"), 0x0000000840000201ull);
  EXPECT_EQ(settings.GetPropertyFlags(L"AdditionalInternalListenIPs"), 0x0000004840000201ull);
  EXPECT_EQ(settings.GetPropertyFlags(L"IPCPassword"), 0x0000008840000001ull);
  EXPECT_EQ(settings.GetPropertyFlags(L"CLIENT_CERT_KEY"), 0x0000002040000001ull);
  EXPECT_EQ(settings.GetPropertyFlags(L"UseUDPFlowControlv2"), 0x0000001040001701ull);
  EXPECT_EQ(settings.GetPropertyFlags(L"StreamStatsBinWidth"), 0x0000000240000621ull);
  EXPECT_EQ(settings.GetPropertyFlags(L"MaxConnectionsTcp"), 0x0000000240000001ull);

  EXPECT_TRUE(settings.GetBool(L"DisableNagle"));
  EXPECT_TRUE(settings.GetBool(L"ReestablishCarrier"));
  EXPECT_FALSE(settings.GetBool(L"CollectStreamStatistics"));
  EXPECT_EQ(settings.GetInt(L"MaxConnectionsRouterMaster"), 5000);
  EXPECT_EQ(settings.GetInt(L"DoSPreventionConnectLimitHttp"), 10000);
  EXPECT_EQ(settings.GetInt(L"SendbufOptimizationEnabled"), 3);
  EXPECT_TRUE(settings.GetStringVector(L"AdditionalInternalListenIPs").empty());
  // The settings object's own keys stay.
  EXPECT_EQ(settings.GetInt(L"IPC_Port_Service"), 5939);
  EXPECT_EQ(settings.GetSettingsTypeName(), L"MachineSettings");
  EXPECT_TRUE(settings.IsPlainAsioSettings());
}

struct CachedKey
{
  const wchar_t* key;
  uint32_t defaultValue;
  std::function<uint32_t(const AsioSettings&)> get;
};

TEST(AsioSettings, CachedValuesFollowTheirKeys)
{
  const std::vector<CachedKey> keys = {
      {L"RemoteSessionChunkSize", 0, &AsioSettings::GetRemoteSessionChunkSize},
      {L"KeepAliveSessionMaxSend", 1048576, &AsioSettings::GetKeepAliveSessionMaxSend},
      {L"KeepAliveSessionChunkSize", 262144, &AsioSettings::GetKeepAliveSessionChunkSize},
      {L"AckAfterNumCmds", 10, &AsioSettings::GetAckAfterNumCmds},
      {L"MaxDataPerRouterCmd", 65535, &AsioSettings::GetMaxDataPerRouterCmd},
  };
  AsioSettings settings(L"machine");
  for (const CachedKey& key : keys)
    EXPECT_EQ(key.get(settings), key.defaultValue) << std::wstring(key.key).size();
  int32_t next = 20;
  for (const CachedKey& key : keys)
  {
    settings.SetInt(key.key, next);
    for (const CachedKey& other : keys)
      EXPECT_EQ(other.get(settings), &other == &key ? uint32_t(next) : other.defaultValue);
    settings.SetInt(key.key, int32_t(key.defaultValue));
    ++next;
  }
  // Read as unsigned.
  settings.SetInt(L"AckAfterNumCmds", -1);
  EXPECT_EQ(settings.GetAckAfterNumCmds(), 0xFFFFFFFFu);
}

TEST(AsioSettings, CachedValuesReadWhileTheKeyChanges)
{
  AsioSettings settings(L"machine");
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int32_t i = 0; i < 2000; ++i)
      settings.SetInt(L"AckAfterNumCmds", 100 + i % 2);
    stop = true;
  });
  uint64_t reads = 0;
  while (!stop)
  {
    const uint32_t value = settings.GetAckAfterNumCmds();
    EXPECT_TRUE(value == 10 || value == 100 || value == 101) << value;
    ++reads;
  }
  writer.join();
  EXPECT_EQ(settings.GetAckAfterNumCmds(), 101u);
  EXPECT_GT(reads, 0u);
}

TEST(AsioSettings, ExternalAddressFollowsExternalListenIP)
{
  zeliotest::LogCapture capture(200);
  AsioSettings settings(L"machine");
  EXPECT_TRUE(capture.Contains(L"AsioSettings::FindExternalIP: found 0 external IPs instead of 1!"));
  EXPECT_TRUE(settings.GetExternalIP().is_unspecified());

  settings.SetWString(L"ExternalListenIP", L"203.0.113.7");
  EXPECT_EQ(settings.GetExternalIP(), make_address("203.0.113.7"));
  EXPECT_EQ(settings.GetExternalListenIP(), L"203.0.113.7");
  settings.SetWString(L"ExternalListenIP", L"2001:db8::5");
  EXPECT_EQ(settings.GetExternalIP(), make_address("2001:db8::5"));

  capture.Clear();
  settings.SetWString(L"ExternalListenIP", L"");
  EXPECT_TRUE(settings.GetExternalIP().is_unspecified());
  EXPECT_EQ(capture.Texts(),
            std::vector<std::wstring>{L"AsioSettings::FindExternalIP: found 0 external IPs instead of 1!"});

  // A text that names no address gives the unspecified address, without a message.
  capture.Clear();
  settings.SetWString(L"ExternalListenIP", L"not an address");
  EXPECT_TRUE(settings.GetExternalIP().is_unspecified());
  EXPECT_TRUE(capture.Texts().empty());
}

TEST(AsioSettings, FindExternalIPKeepsTheOnePublicAddress)
{
  zeliotest::LogCapture capture(200);
  const std::vector<boost::asio::ip::address> privateOnes = {
      make_address("10.1.2.3"),    make_address("172.20.0.1"),  make_address("127.0.0.1"),
      make_address("192.168.1.1"), make_address("169.254.9.9"), make_address("0.0.0.0"),
      make_address("fe80::1"),     make_address("fd00::1"),     make_address("::1")};
  std::vector<boost::asio::ip::address> addresses = privateOnes;
  EXPECT_TRUE(AsioSettings::FindExternalIP(addresses).is_unspecified());
  EXPECT_TRUE(capture.Contains(L"AsioSettings::FindExternalIP: found 0 external IPs instead of 1!"));

  addresses.insert(addresses.begin() + 3, make_address("198.51.100.1"));
  EXPECT_EQ(AsioSettings::FindExternalIP(addresses), make_address("198.51.100.1"));
  addresses.push_back(make_address("2001:db8::1"));
  capture.Clear();
  EXPECT_TRUE(AsioSettings::FindExternalIP(addresses).is_unspecified());
  EXPECT_TRUE(capture.Contains(L"AsioSettings::FindExternalIP: found 2 external IPs instead of 1!"));
}

// A settings command may not point the library elsewhere or change its limits.
TEST(AsioSettings, CommandsCannotSetLibraryKeys)
{
  zeliotest::LogCapture capture;
  AsioSettings settings(L"machine");
  const std::vector<std::pair<std::wstring, kxhelper::AnyValue>> attempts = {
      {L"ExternalListenIP", kxhelper::AnyValue(std::wstring(L"198.51.100.9"))},
      {L"IPCPassword", kxhelper::AnyValue(std::wstring(L"secret"))},
      {L"AckAfterNumCmds", kxhelper::AnyValue(int32_t(1))},
  };
  for (const auto& attempt : attempts)
  {
    kxhelper::BCommand command(1);
    command.AddParamString(1, attempt.first);
    command.AddParamAny(2, attempt.second, 5);
    settings.SetFromBCommand(command);
  }
  EXPECT_EQ(settings.GetString(L"ExternalListenIP"), L"");
  EXPECT_EQ(settings.GetString(L"IPCPassword"), L"");
  EXPECT_EQ(settings.GetAckAfterNumCmds(), 10u);
}

TEST(AsioSettings, ProcessWideInstance)
{
  EXPECT_FALSE(kxdadivor::GetAsioSettings());
  const boost::shared_ptr<AsioSettings> settings(new AsioSettings(L"machine"));
  kxdadivor::SetAsioSettings(settings);
  EXPECT_EQ(kxdadivor::GetAsioSettings(), settings);
  kxdadivor::SetAsioSettings({});
  EXPECT_FALSE(kxdadivor::GetAsioSettings());
}

} // namespace AsioSettingsTests
