#pragma once

// The network service's configuration controller, reached through these static operations on
// one process-wide instance. Each operation holds the facade lock for its whole run and does
// nothing when there is no instance. Receivers of settings are called with that lock held, so
// they must not call back into the facade on the same thread.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Configuration/DecisionDataValue.h"
#include "Core/Helper/Observable/SignalConnectionFwd.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kxasyncwrapper
{
class IDeadlineTimerFactory;
class IIOService;
} // namespace kxasyncwrapper

namespace kxconfiguration
{

class ConfigurationControllerImpl;
class IConfigurationSecureNetwork;

using FeatureID = uint32_t;
// The settings of one feature as the provider sends them; never looked into here.
using SettingsList = std::vector<kxhelper::ByteArrayTuple>;
using SettingsReceiver = std::function<void(const SettingsList&)>;
using DecisionDataMap = std::map<uint32_t, DecisionDataValue>;

class ConfigurationController
{
public:
  // The provider may take its time, but a request whose answer never comes must not hold up
  // the sessions queued behind it.
  static boost::posix_time::time_duration DefaultRequestTimeout();

  // Creates the instance when there is none. Empty timer factory and I/O service stand for the
  // process-wide I/O service.
  static void Create(const std::shared_ptr<IConfigurationSecureNetwork>& secureNetwork,
                     const boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>& timerFactory = {},
                     const boost::shared_ptr<kxasyncwrapper::IIOService>& ioService = {},
                     boost::posix_time::time_duration requestTimeout = DefaultRequestTimeout());
  // Subscribes to pushed configuration commands.
  static void Start();
  // Unregisters from the provider, drops every registration and destroys the instance.
  static void Stop();
  static bool HasInstance();

  // Serialized decision values, global without a session.
  static void SetDecisionData(const std::optional<uint32_t>& sessionId,
                              const std::vector<kxhelper::ByteArrayTuple>& values);
  static void ClearDecisionData(const std::optional<uint32_t>& sessionId, const std::vector<uint32_t>& decisionIds);
  static void SetProviderRegistration(bool registered);
  // Disconnecting the connection stops the receiver; the feature's registration count is
  // lowered separately with UnregisterFeature. Empty when there is no instance.
  static boost::signals2::connection RegisterFeature(uint32_t sessionId, FeatureID featureId,
                                                     const SettingsReceiver& receiver);
  static void UnregisterFeature(FeatureID featureId);
  static void RemoveSessionDecisionData(uint32_t sessionId);
  // Blocks every later provider registration.
  static void Shutdown();

  // The decision parameters of a request: the session's values, then the global ones whose id
  // the session does not have, in ascending id order; empty (logged) when a value has a type
  // that cannot be sent.
  static std::vector<kxhelper::ByteArrayTuple> MakeParameterList(const DecisionDataMap& sessionValues,
                                                                 const DecisionDataMap& globalValues);

  // Runs the function on the instance under the facade lock, provided the instance is still
  // the one that was given: answers and time-outs of an instance that is gone reach nobody.
  static void Dispatch(const std::weak_ptr<ConfigurationControllerImpl>& instance,
                       const std::function<void(ConfigurationControllerImpl&)>& function);
};

} // namespace kxconfiguration
