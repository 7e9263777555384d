#pragma once

// The settings of the connection library: listen addresses, connection limits, DoS prevention,
// keep-alive and router-command sizes, carrier and UDP behaviour, stream statistics, declared
// with their defaults in the settings store. The machine settings of the network layer derive
// from it, and the network start-up installs them as the process-wide instance.
//
// Five values that carriers and keep-alive sessions read per command are cached: each change
// notification of their key re-reads it, and the getters read the cache without a lock and
// without a lookup in the store. The external address follows "ExternalListenIP".
//
// The client base's settings layer goes between this class and kxhelper::Settings once that
// library exists; until then this is a machine settings object of the store itself.

#include "Core/Helper/Settings/Settings.h"

#include <boost/asio/ip/address.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace kxdadivor
{

class AsioSettings : public kxhelper::Settings
{
public:
  // The name and the converters are passed through to the settings object.
  explicit AsioSettings(const std::wstring& name, const ConverterList& converters = {});
  ~AsioSettings() override;

  // True here; the machine settings answer for themselves.
  virtual bool IsPlainAsioSettings() const;

  uint32_t GetRemoteSessionChunkSize() const { return m_RemoteSessionChunkSize.load(std::memory_order_relaxed); }
  uint32_t GetKeepAliveSessionMaxSend() const { return m_KeepAliveSessionMaxSend.load(std::memory_order_relaxed); }
  uint32_t GetKeepAliveSessionChunkSize() const { return m_KeepAliveSessionChunkSize.load(std::memory_order_relaxed); }
  uint32_t GetAckAfterNumCmds() const { return m_AckAfterNumCmds.load(std::memory_order_relaxed); }
  uint32_t GetMaxDataPerRouterCmd() const { return m_MaxDataPerRouterCmd.load(std::memory_order_relaxed); }

  // Recomputes the external address from "ExternalListenIP": the address it names (unspecified
  // when it names none), or FindExternalIP when it is empty.
  void UpdateExternalIP();
  // The machine's one public address; the unspecified address, with a level-200 line, when it
  // has none or several. The listing used here gives no addresses on this platform.
  boost::asio::ip::address FindExternalIP() const;
  // The same over a given list of the machine's addresses.
  static boost::asio::ip::address FindExternalIP(const std::vector<boost::asio::ip::address>& addresses);

  boost::asio::ip::address GetExternalIP() const;
  // The value of "ExternalListenIP" that the external address was last computed from.
  std::wstring GetExternalListenIP() const;

private:
  void DeclareSettings();
  void CacheUnsigned(const std::wstring& key, std::atomic<uint32_t>& cache);

  mutable std::mutex m_ExternalMutex;
  std::wstring m_ExternalListenIP;
  boost::asio::ip::address m_ExternalIP;
  std::atomic<uint32_t> m_RemoteSessionChunkSize{0};
  std::atomic<uint32_t> m_KeepAliveSessionMaxSend{0};
  std::atomic<uint32_t> m_KeepAliveSessionChunkSize{0};
  std::atomic<uint32_t> m_AckAfterNumCmds{0};
  std::atomic<uint32_t> m_MaxDataPerRouterCmd{0};
  std::vector<boost::signals2::scoped_connection> m_Subscriptions;
};

// The process-wide instance: installed by the network start-up, emptied by its teardown.
boost::shared_ptr<AsioSettings> GetAsioSettings();
void SetAsioSettings(const boost::shared_ptr<AsioSettings>& settings);

} // namespace kxdadivor
