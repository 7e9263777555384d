#pragma once

// The network service's end of the configuration traffic between the configuration hubs and the
// configuration controller. Commands (type 110, class 1) carry their action in parameter 1.
//
// The network service's own hub is trusted with every action. Another process reaches the
// handler through the inter-process link, which names the sender; such a process may only touch
// what belongs to it (see IsActionAllowedFromProcess).

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Configuration/ConfigurationController.h"
#include "Core/Helper/Configuration/IConfigurationIPCCommandHandler.h"
#include "Core/Helper/Configuration/INetworkIPCCommandHandler.h"

#include <boost/signals2/connection.hpp>
#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace kxconfiguration
{

class ConfigurationIPCCommandHandler : public IConfigurationIPCCommandHandler,
                                       public kxinterprocessbase::INetworkIPCCommandHandler
{
public:
  // Sends a command over the inter-process link to one process (type, session).
  using SendToProcessFunction =
      std::function<bool(const kxhelper::BCommand&, uint32_t processType, uint32_t sessionId)>;
  // Hands a command to the network service's own hub as if it had come back over the link.
  using LocalDeliveryFunction = std::function<void(const kxhelper::BCommand&)>;

  static constexpr uint8_t CommandType = 110;
  static constexpr uint8_t CommandClass = 1;

  enum Action : int32_t
  {
    ActionSetDecisionData = 1,
    ActionClearDecisionData = 2,
    ActionSetProviderRegistration = 3,
    ActionRegisterFeature = 4,
    ActionRegistrationAccepted = 5,
    ActionUnregisterFeature = 6,
    ActionConfigurationData = 7,
    ActionRemoveSessionDecisionData = 8,
  };

  ConfigurationIPCCommandHandler();
  ~ConfigurationIPCCommandHandler() override;
  ConfigurationIPCCommandHandler(const ConfigurationIPCCommandHandler&) = delete;
  ConfigurationIPCCommandHandler& operator=(const ConfigurationIPCCommandHandler&) = delete;

  kxhelper::BCommand ExecuteDirectCommand(const kxhelper::BCommand& command) override;
  // Drops the process's registrations and lowers the controller's counts of their features.
  void HandleProcessDisconnect(uint32_t sessionId, uint32_t processType) override;
  bool HandleNetworkIPCCommand(const kxhelper::BCommand& command, const Sender& sender) override;

  // A command of the network service's own hub: (taken, reply).
  std::pair<bool, kxhelper::BCommand> HandleDirectCommand(const kxhelper::BCommand& command);
  void SetCommandSenders(SendToProcessFunction sendToProcess, LocalDeliveryFunction localDelivery);

  // What another process may ask for; the own hub may ask for everything:
  // - 1 and 2 (set and clear decision data): only for the sender's own session; global decision
  //   data steer the provider's answers for every session and are the network service's;
  // - 4 (register a feature): yes, always on the sender's behalf;
  // - 6 (unregister): only registrations the sender made itself;
  // - 3 (provider registration on or off) and 8 (forget a session's decision data): no, they
  //   are the network service's decisions;
  // - 5 and 7 travel the other way and are never taken.
  static bool IsActionAllowedFromProcess(int32_t action);

  std::size_t GetRegistrationCount() const;

private:
  using ProcessKey = std::pair<uint32_t, uint32_t>; // (session id, process type)

  struct Registration
  {
    boost::signals2::scoped_connection connection;
    FeatureID featureId = 0;
    std::optional<ProcessKey> owner;
  };

  std::pair<bool, kxhelper::BCommand> HandleCommand(const kxhelper::BCommand& command,
                                                    const std::optional<Sender>& sender);
  bool IsAllowedFromProcess(int32_t action, const kxhelper::BCommand& command, const Sender& sender);
  kxhelper::BCommand RegisterFeatureFromIpc(const kxhelper::BCommand& command, const std::optional<Sender>& sender);
  void UnregisterFeatureFromIpc(const kxhelper::BCommand& command, const std::optional<Sender>& sender);
  static void SendConfigurationToRegistrant(const SettingsList& settings, FeatureID featureId,
                                            const LocalDeliveryFunction& deliver);
  // Removes the registration under the lock; true when its receiver was live, so that its
  // feature was counted by the controller.
  bool EraseRegistrationLocked(const boost::uuids::uuid& registrationId, FeatureID& featureId);

  mutable std::mutex m_Mutex;
  std::map<boost::uuids::uuid, Registration> m_Registrations;
  std::map<ProcessKey, std::vector<boost::uuids::uuid>> m_ProcessRegistrations;
  SendToProcessFunction m_SendToProcess;
  LocalDeliveryFunction m_LocalDelivery;
};

} // namespace kxconfiguration
