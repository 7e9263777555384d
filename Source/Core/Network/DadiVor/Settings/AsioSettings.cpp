#include "Core/Network/DadiVor/Settings/AsioSettings.h"

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Network/HostHelpers.h"
#include "Core/Helper/Settings/PropertyFlags.h"

namespace kxdadivor
{

namespace AsioSettingsDetail
{

static_assert(std::atomic<uint32_t>::is_always_lock_free, "the cached settings are read without a lock");

// Type tags of the high half of the flag words.
constexpr uint32_t Integer = kxhelper::PropertyFlag::TypeInt;
constexpr uint32_t String = kxhelper::PropertyFlag::TypeString;
constexpr uint32_t Boolean = kxhelper::PropertyFlag::TypeBool;
constexpr uint32_t Bytes = kxhelper::PropertyFlag::TypeByteArray;
constexpr uint32_t StringList = kxhelper::PropertyFlag::TypeVector | kxhelper::PropertyFlag::TypeString;
// The IPC password is stored encrypted.
constexpr uint32_t SecretString = kxhelper::PropertyFlag::TypeString | kxhelper::PropertyFlag::TypeCryptedBuiltInKey;

// Every declaration is a machine setting (bit 0) with the library's option bit 30.
constexpr uint32_t Base = 0x40000001;

struct Declaration
{
  const wchar_t* key;
  kxhelper::SettingVariant defaultValue;
  uint32_t type;
  uint32_t options;
};

std::vector<Declaration> Declarations()
{
  using Strings = std::vector<std::wstring>;
  return {
      {L"ExternalListenIP", std::wstring(), String, 0x200},
      {L"InternalListenIP", std::wstring(), String, 0x200},
      {L"AdditionalInternalListenIPs", Strings(), StringList, 0x200},
      {L"DisableNagle", true, Boolean, 0},
      {L"MaxConnectionsTcp", int32_t(150000), Integer, 0},
      {L"MaxConnectionsHttp", int32_t(150000), Integer, 0},
      {L"MaxConnections443", int32_t(150000), Integer, 0},
      {L"MaxConnectionsRouterMaster", int32_t(5000), Integer, 0},
      {L"MaxConnectionsRouterMasterSSL", int32_t(5000), Integer, 0},
      {L"MaxConnectionsFlash", int32_t(1000), Integer, 0},
      {L"MaxConnectionsIPC", int32_t(30), Integer, 0},
      {L"DoSPreventionTimeInterval", int32_t(300), Integer, 0},
      {L"DoSPreventionConnectLimit", int32_t(1000), Integer, 0},
      {L"DoSPreventionConnectLimitHttp", int32_t(10000), Integer, 0},
      {L"IPCPassword", std::wstring(), SecretString, 0},
      {L"TestServer", false, Boolean, 0},
      {L"OutgoingSourceIPv4", std::wstring(), String, 0},
      {L"OutgoingSourceIPv6", std::wstring(), String, 0},
      {L"KeepAliveSessionMaxSend", int32_t(1048576), Integer, 0},
      {L"KeepAliveSessionChunkSize", int32_t(262144), Integer, 0},
      {L"RemoteSessionChunkSize", int32_t(0), Integer, 0},
      {L"AckAfterNumCmds", int32_t(10), Integer, 0},
      {L"MaxDataPerRouterCmd", int32_t(65535), Integer, 0},
      {L"DNSName", std::wstring(), String, 0x200},
      {L"MIDGeneratedGUID", std::wstring(), String, 0x600},
      {L"CLIENT_CERT", kxhelper::ByteArrayTuple(), Bytes, 0},
      {L"CLIENT_CERT_KEY", kxhelper::ByteArrayTuple(), Bytes, 0},
      {L"ReestablishCarrier", true, Boolean, 0},
      {L"UseUDPFlowControlv2", true, Boolean, 0x1700},
      {L"VoIPChannelSelectionMode", int32_t(1), Integer, 0x600},
      {L"VoIPChannelSelectionNumberOfChannels", int32_t(10), Integer, 0x600},
      {L"CollectStreamStatistics", false, Boolean, 0x620},
      {L"StreamStatisticsInterval", int32_t(0), Integer, 0x620},
      {L"StreamStatsBinWidth", int32_t(1), Integer, 0x620},
      {L"SendbufOptimizationEnabled", int32_t(3), Integer, 0x620},
      {L"SendbufOptimizationMaximum", int32_t(0), Integer, 0x620},
  };
}

const std::wstring ExternalListenIP = L"ExternalListenIP";

std::mutex& InstanceMutex()
{
  static std::mutex mutex;
  return mutex;
}

boost::shared_ptr<AsioSettings>& Instance()
{
  static boost::shared_ptr<AsioSettings> instance;
  return instance;
}

} // namespace AsioSettingsDetail

AsioSettings::AsioSettings(const std::wstring& name, const ConverterList& converters)
  : kxhelper::Settings(name, kxhelper::PropertyFlag::MachineSettings, converters, 0)
{
  DeclareSettings();

  m_Subscriptions.emplace_back(SubscribeStringChanged(
      AsioSettingsDetail::ExternalListenIP, [this](const std::wstring&, const std::wstring&) { UpdateExternalIP(); },
      false));
  UpdateExternalIP();

  CacheUnsigned(L"RemoteSessionChunkSize", m_RemoteSessionChunkSize);
  CacheUnsigned(L"KeepAliveSessionMaxSend", m_KeepAliveSessionMaxSend);
  CacheUnsigned(L"KeepAliveSessionChunkSize", m_KeepAliveSessionChunkSize);
  CacheUnsigned(L"AckAfterNumCmds", m_AckAfterNumCmds);
  CacheUnsigned(L"MaxDataPerRouterCmd", m_MaxDataPerRouterCmd);
}

AsioSettings::~AsioSettings() = default;

bool AsioSettings::IsPlainAsioSettings() const
{
  return true;
}

void AsioSettings::DeclareSettings()
{
  for (const AsioSettingsDetail::Declaration& declaration : AsioSettingsDetail::Declarations())
    AddProperty(declaration.key, declaration.defaultValue,
                kxhelper::PropertyFlag::Make(declaration.type, AsioSettingsDetail::Base | declaration.options));
}

void AsioSettings::CacheUnsigned(const std::wstring& key, std::atomic<uint32_t>& cache)
{
  std::atomic<uint32_t>* target = &cache;
  m_Subscriptions.emplace_back(SubscribeIntChanged(
      key,
      [this, target](const std::wstring& changed, int32_t) {
        target->exchange(static_cast<uint32_t>(GetInt(changed)));
      },
      false));
  cache.exchange(static_cast<uint32_t>(GetInt(key)));
}

void AsioSettings::UpdateExternalIP()
{
  std::lock_guard<std::mutex> lock(m_ExternalMutex);
  m_ExternalListenIP = GetString(AsioSettingsDetail::ExternalListenIP);
  if (!m_ExternalListenIP.empty())
    m_ExternalIP = kxhelper::ParseIPAddress(m_ExternalListenIP);
  else
    m_ExternalIP = FindExternalIP();
}

boost::asio::ip::address AsioSettings::FindExternalIP() const
{
  // The machine's address list as the platform gives it to this call: always empty here.
  return FindExternalIP(std::vector<boost::asio::ip::address>());
}

boost::asio::ip::address AsioSettings::FindExternalIP(const std::vector<boost::asio::ip::address>& addresses)
{
  std::vector<boost::asio::ip::address> external;
  for (const boost::asio::ip::address& address : addresses)
    if (!kxhelper::IsPrivateOrSpecialAddress(address))
      external.push_back(address);
  if (external.size() == 1)
    return external.front();
  kxhelper::LogF(200, L"AsioSettings::FindExternalIP: found %1% external IPs instead of 1!", external.size());
  return boost::asio::ip::address();
}

boost::asio::ip::address AsioSettings::GetExternalIP() const
{
  std::lock_guard<std::mutex> lock(m_ExternalMutex);
  return m_ExternalIP;
}

std::wstring AsioSettings::GetExternalListenIP() const
{
  std::lock_guard<std::mutex> lock(m_ExternalMutex);
  return m_ExternalListenIP;
}

boost::shared_ptr<AsioSettings> GetAsioSettings()
{
  std::lock_guard<std::mutex> lock(AsioSettingsDetail::InstanceMutex());
  return AsioSettingsDetail::Instance();
}

void SetAsioSettings(const boost::shared_ptr<AsioSettings>& settings)
{
  boost::shared_ptr<AsioSettings> previous;
  {
    std::lock_guard<std::mutex> lock(AsioSettingsDetail::InstanceMutex());
    previous = AsioSettingsDetail::Instance();
    AsioSettingsDetail::Instance() = settings;
  }
}

} // namespace kxdadivor
