#pragma once

// The configuration controller behind the ConfigurationController facade. Include only in .cpp
// files: it pulls in signals2.

#include "Core/Helper/Configuration/ConfigurationController.h"
#include "Core/Helper/Configuration/RequestQueue.h"

#include <boost/shared_ptr.hpp>
#include <boost/signals2/signal.hpp>
#include <boost/system/error_code.hpp>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace kxasyncwrapper
{
class IDeadlineTimer;
}
namespace kxhelper
{
class BCommand;
}

namespace kxconfiguration
{

struct SecureNetworkData;

class ConfigurationControllerImpl : public std::enable_shared_from_this<ConfigurationControllerImpl>
{
public:
  enum State : uint8_t
  {
    NotRegistered = 0,
    Ready = 1,
    RequestPending = 2,
  };

  // Provider ids and command classes of the traffic.
  static constexpr uint32_t RegistrationProviderId = 13;
  static constexpr uint32_t ConfigurationProviderId = 30;
  static constexpr uint8_t RegistrationCommandClass = 19;
  static constexpr uint8_t ConfigurationCommandClass = 37;

  using SettingsSignal = boost::signals2::signal<void(const SettingsList&)>;
  using ParsedConfigurations = std::vector<std::pair<FeatureID, SettingsList>>;

  ConfigurationControllerImpl(std::shared_ptr<IConfigurationSecureNetwork> secureNetwork,
                              boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory,
                              boost::shared_ptr<kxasyncwrapper::IIOService> ioService,
                              boost::posix_time::time_duration requestTimeout);
  virtual ~ConfigurationControllerImpl();
  ConfigurationControllerImpl(const ConfigurationControllerImpl&) = delete;
  ConfigurationControllerImpl& operator=(const ConfigurationControllerImpl&) = delete;

  void Start();
  void Stop();

  void SetDecisionData(const std::optional<uint32_t>& sessionId, const std::vector<kxhelper::ByteArrayTuple>& values);
  void ClearDecisionData(const std::optional<uint32_t>& sessionId, const std::vector<uint32_t>& decisionIds);
  void RemoveSessionDecisionData(uint32_t sessionId);
  // No value re-sends the registration with the stored wish.
  void SetProviderRegistration(const std::optional<bool>& registered);
  boost::signals2::connection RegisterFeature(uint32_t sessionId, FeatureID featureId,
                                              const SettingsReceiver& receiver);
  void DecrementRegisteredFeateurCount(FeatureID featureId);
  void SetShutdown();

  void RequestAllSessions();
  void RequestSession(uint32_t sessionId);
  void RequestFeature(FeatureID featureId, uint32_t sessionId);

  // Answers, pushes and time-outs, reached through the facade.
  void HandleProviderRegistrationResponseInternal(const boost::system::error_code& error);
  void HandleConfiguration(const boost::system::error_code& error, const kxhelper::BCommand& reply, uint32_t sessionId,
                           bool fullRequest, uint64_t requestNumber);
  void HandleRequestTimeout(uint64_t requestNumber);

  State GetState() const;

  // Readers of bytes from the hubs and the provider; public for the fuzz harness.
  // Stores the parsable values; true when one of them changed the container.
  static bool UpdateDataInContainer(DecisionDataMap& container, const std::vector<kxhelper::ByteArrayTuple>& values);
  // The features and settings of a response's entries; entries that do not parse are left out.
  static ParsedConfigurations ParseConfigurationEntries(const std::vector<kxhelper::ByteArrayTuple>& entries);
  // The entries of a successful response: nothing unless parameter 1 is a 4-byte 0.
  static std::optional<std::vector<kxhelper::ByteArrayTuple>> ReadSuccessfulResponse(const kxhelper::BCommand& reply);

private:
  void RequestAllSessionsLocked();
  // Sends the next queued request that has something to ask; the state lock is held.
  void TriggerRequestLocked();
  std::vector<FeatureID> GetLiveFeatures(uint32_t sessionId);
  void ProcessConfigurationResponse(const kxhelper::BCommand& reply, uint32_t sessionId, bool fullRequest);
  void ParseReceivedConfigurations(const std::vector<kxhelper::ByteArrayTuple>& entries, uint32_t sessionId);
  void Send(uint32_t providerId, const kxhelper::BCommand& command,
            std::function<void(const boost::system::error_code&, const kxhelper::BCommand&)> reply);
  void ArmRequestTimer(uint64_t requestNumber);
  void CancelRequestTimer();

  std::mutex m_DecisionsMutex;
  DecisionDataMap m_GlobalDecisions;
  std::map<uint32_t, DecisionDataMap> m_SessionDecisions;

  std::shared_ptr<IConfigurationSecureNetwork> m_SecureNetwork;
  boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> m_TimerFactory;
  boost::shared_ptr<kxasyncwrapper::IIOService> m_IOService;

  mutable std::mutex m_StateMutex;
  State m_State = NotRegistered;
  RequestQueue m_Queue;
  // The number of the request that is outstanding (0: none); answers to others are stale.
  uint64_t m_PendingRequestNumber = 0;
  uint64_t m_LastRequestNumber = 0;
  uint32_t m_PendingSessionId = 0;
  boost::posix_time::time_duration m_RequestTimeout;
  std::unique_ptr<kxasyncwrapper::IDeadlineTimer> m_RequestTimer;

  boost::signals2::connection m_PushConnection;

  std::mutex m_RegistrationsMutex;
  std::map<uint32_t, std::map<FeatureID, std::shared_ptr<SettingsSignal>>> m_Registrations;

  std::mutex m_ConfigurationsMutex;
  std::map<uint32_t, std::map<FeatureID, SettingsList>> m_ReceivedConfigurations;

  std::mutex m_CountsMutex;
  std::map<FeatureID, uint32_t> m_FeatureCounts;

  std::mutex m_ProviderRegistrationMutex;
  bool m_ProviderRegistrationWish = false;

  std::atomic<bool> m_Shutdown{false};
};

} // namespace kxconfiguration
