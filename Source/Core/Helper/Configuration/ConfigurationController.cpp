#include "Core/Helper/Configuration/ConfigurationController.h"

#include "Core/Helper/AsyncWrapper/AsioDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/AsioIOServiceRef.h"
#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Configuration/ConfigurationControllerImpl.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/make_shared.hpp>

#include <mutex>

namespace kxconfiguration
{

namespace ConfigurationControllerDetail
{

std::mutex& FacadeMutex()
{
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<ConfigurationControllerImpl>& Instance()
{
  static std::shared_ptr<ConfigurationControllerImpl> instance;
  return instance;
}

// Both exist from load time on, so that the first caller never races their creation.
const bool Initialised = (FacadeMutex(), Instance(), true);

} // namespace ConfigurationControllerDetail

using ConfigurationControllerDetail::FacadeMutex;
using ConfigurationControllerDetail::Instance;

boost::posix_time::time_duration ConfigurationController::DefaultRequestTimeout()
{
  return boost::posix_time::seconds(120);
}

void ConfigurationController::Create(const std::shared_ptr<IConfigurationSecureNetwork>& secureNetwork,
                                     const boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory>& timerFactory,
                                     const boost::shared_ptr<kxasyncwrapper::IIOService>& ioService,
                                     boost::posix_time::time_duration requestTimeout)
{
  std::lock_guard<std::mutex> lock(FacadeMutex());
  if (Instance())
    return;
  boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timers = timerFactory;
  if (!timers)
    timers = boost::make_shared<kxasyncwrapper::AsioDeadlineTimerFactory>(kxasyncwrapper::GetDefaultIOService());
  boost::shared_ptr<kxasyncwrapper::IIOService> service = ioService;
  if (!service)
    service = kxasyncwrapper::AsioIOServiceRef::Create();
  Instance() = std::make_shared<ConfigurationControllerImpl>(secureNetwork, timers, service, requestTimeout);
}

void ConfigurationController::Start()
{
  std::lock_guard<std::mutex> lock(FacadeMutex());
  if (Instance())
    Instance()->Start();
}

void ConfigurationController::Stop()
{
  std::lock_guard<std::mutex> lock(FacadeMutex());
  if (!Instance())
    return;
  Instance()->Stop();
  Instance().reset();
}

bool ConfigurationController::HasInstance()
{
  std::lock_guard<std::mutex> lock(FacadeMutex());
  return static_cast<bool>(Instance());
}

void ConfigurationController::SetDecisionData(const std::optional<uint32_t>& sessionId,
                                              const std::vector<kxhelper::ByteArrayTuple>& values)
{
  std::lock_guard<std::mutex> lock(FacadeMutex());
  if (Instance())
    Instance()->SetDecisionData(sessionId, values);
}

void ConfigurationController::ClearDecisionData(const std::optional<uint32_t>& sessionId,
                                                const std::vector<uint32_t>& decisionIds)
{
  std::lock_guard<std::mutex> lock(FacadeMutex());
  if (Instance())
    Instance()->ClearDecisionData(sessionId, decisionIds);
}

void ConfigurationController::SetProviderRegistration(bool registered)
{
  std::lock_guard<std::mutex> lock(FacadeMutex());
  if (Instance())
    Instance()->SetProviderRegistration(registered);
}

boost::signals2::connection ConfigurationController::RegisterFeature(uint32_t sessionId, FeatureID featureId,
                                                                     const SettingsReceiver& receiver)
{
  std::lock_guard<std::mutex> lock(FacadeMutex());
  if (!Instance())
    return boost::signals2::connection();
  return Instance()->RegisterFeature(sessionId, featureId, receiver);
}

void ConfigurationController::UnregisterFeature(FeatureID featureId)
{
  std::lock_guard<std::mutex> lock(FacadeMutex());
  if (Instance())
    Instance()->DecrementRegisteredFeateurCount(featureId);
}

void ConfigurationController::RemoveSessionDecisionData(uint32_t sessionId)
{
  std::lock_guard<std::mutex> lock(FacadeMutex());
  if (Instance())
    Instance()->RemoveSessionDecisionData(sessionId);
}

void ConfigurationController::Shutdown()
{
  std::lock_guard<std::mutex> lock(FacadeMutex());
  if (Instance())
    Instance()->SetShutdown();
}

std::vector<kxhelper::ByteArrayTuple> ConfigurationController::MakeParameterList(const DecisionDataMap& sessionValues,
                                                                                 const DecisionDataMap& globalValues)
{
  // Per-session values win over global ones of the same id.
  DecisionDataMap merged = sessionValues;
  merged.insert(globalValues.begin(), globalValues.end());

  std::vector<kxhelper::ByteArrayTuple> parameters;
  for (const auto& entry : merged)
  {
    kxhelper::BCommand parameter(4);
    parameter.SetCommandClass(ConfigurationControllerImpl::ConfigurationCommandClass);
    parameter.AddParamUInt(1, entry.first);
    parameter.AddParamInt(2, entry.second.GetType());
    if (entry.second.GetType() == DecisionDataValue::TypeInteger)
      parameter.AddParamInt(3, entry.second.GetInteger());
    else if (entry.second.GetType() == DecisionDataValue::TypeText)
      parameter.AddParamUTF8OrEmpty(3, entry.second.GetText());
    else
    {
      kxhelper::LogF(300,
                     L"ConfigurationController::MakeParameterList(): Unexpected ValueType, aborting at parameter %1%",
                     entry.first);
      return {};
    }
    parameters.push_back(parameter.Serialize());
  }
  return parameters;
}

void ConfigurationController::Dispatch(const std::weak_ptr<ConfigurationControllerImpl>& instance,
                                       const std::function<void(ConfigurationControllerImpl&)>& function)
{
  std::lock_guard<std::mutex> lock(FacadeMutex());
  const std::shared_ptr<ConfigurationControllerImpl> target = instance.lock();
  if (target && target == Instance())
    function(*target);
}

} // namespace kxconfiguration
