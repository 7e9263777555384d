#include "Core/Helper/Configuration/ConfigurationControllerImpl.h"

#include "Core/Helper/AsyncWrapper/IDeadlineTimer.h"
#include "Core/Helper/AsyncWrapper/IDeadlineTimerFactory.h"
#include "Core/Helper/AsyncWrapper/IIOService.h"
#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/Configuration/IConfigurationSecureNetwork.h"
#include "Core/Helper/Configuration/SecureNetworkData.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/RoutedCommand/CRCmdAck.h"

#include <exception>
#include <sstream>
#include <string>

namespace kxconfiguration
{

namespace ConfigurationControllerImplDetail
{

// "category:value", as the controller's logs print error codes.
std::wstring ErrorText(const boost::system::error_code& error)
{
  const std::string name = error.category().name();
  return std::wstring(name.begin(), name.end()) + L":" + std::to_wstring(error.value());
}

std::wstring JoinIds(const std::vector<FeatureID>& ids)
{
  std::wstring text;
  for (const FeatureID id : ids)
  {
    if (!text.empty())
      text += L",";
    text += std::to_wstring(id);
  }
  return text;
}

} // namespace ConfigurationControllerImplDetail

using kxhelper::BCommand;
using kxhelper::ByteArrayTuple;

ConfigurationControllerImpl::ConfigurationControllerImpl(
    std::shared_ptr<IConfigurationSecureNetwork> secureNetwork,
    boost::shared_ptr<kxasyncwrapper::IDeadlineTimerFactory> timerFactory,
    boost::shared_ptr<kxasyncwrapper::IIOService> ioService, boost::posix_time::time_duration requestTimeout)
  : m_SecureNetwork(std::move(secureNetwork))
  , m_TimerFactory(std::move(timerFactory))
  , m_IOService(std::move(ioService))
  , m_RequestTimeout(requestTimeout)
{
  if (m_TimerFactory)
    m_RequestTimer = m_TimerFactory->CreateTimer();
}

ConfigurationControllerImpl::~ConfigurationControllerImpl()
{
  CancelRequestTimer();
  m_PushConnection.disconnect();
}

void ConfigurationControllerImpl::Start()
{
  if (!m_SecureNetwork)
    return;
  const std::weak_ptr<ConfigurationControllerImpl> self = weak_from_this();
  m_PushConnection =
      m_SecureNetwork->SubscribeCommandClass(ConfigurationCommandClass, [self](const SecureNetworkData& data) {
        if (data.command.GetCommandType() != 3)
          return;
        if (data.ack)
          data.ack->SetResult(ByteArrayTuple(), kxrcmd::AckSuccess);
        ConfigurationController::Dispatch(self, [](ConfigurationControllerImpl& impl) { impl.RequestAllSessions(); });
      });
}

void ConfigurationControllerImpl::Stop()
{
  {
    std::lock_guard<std::mutex> stateLock(m_StateMutex);
    if (m_State != NotRegistered)
    {
      BCommand unregistration(3);
      unregistration.SetCommandClass(RegistrationCommandClass);
      unregistration.AddParamUInt(1, ConfigurationProviderId);
      Send(RegistrationProviderId, unregistration, [](const boost::system::error_code& error, const BCommand&) {
        if (error)
          kxhelper::LogF(
              200,
              L"ConfigurationControllerImpl::HandleProviderUnregistrationResponse(): unregister failed with error %1%",
              ConfigurationControllerImplDetail::ErrorText(error));
      });
      m_State = NotRegistered;
    }
    CancelRequestTimer();
  }
  if (m_PushConnection.connected())
    m_PushConnection.disconnect();
  {
    std::lock_guard<std::mutex> lock(m_RegistrationsMutex);
    for (auto& session : m_Registrations)
      for (auto& feature : session.second)
        feature.second->disconnect_all_slots();
    m_Registrations.clear();
  }
  std::lock_guard<std::mutex> lock(m_CountsMutex);
  m_FeatureCounts.clear();
}

bool ConfigurationControllerImpl::UpdateDataInContainer(DecisionDataMap& container,
                                                        const std::vector<ByteArrayTuple>& values)
{
  bool changed = false;
  for (const ByteArrayTuple& entry : values)
  {
    BCommand command;
    if (!command.DeserializeExact(entry))
      continue;
    const uint32_t decisionId = command.GetParamUInt(4).second;
    const int32_t type = command.GetParamInt(6).second;
    DecisionDataValue value;
    if (type == DecisionDataValue::TypeText)
      value = DecisionDataValue::FromText(command.GetParamUTF8(5).second);
    else if (type == DecisionDataValue::TypeInteger)
      value = DecisionDataValue::FromInteger(command.GetParamInt(5).second);
    if (value.GetType() != type)
    {
      kxhelper::LogF(300,
                     L"ConfigurationControllerImpl: UpdateDataInContainer(): Change of decision data type (%1% -> %2%) "
                     L"not allowed, skipping",
                     type, value.GetType());
      continue;
    }
    const auto found = container.find(decisionId);
    if (found == container.end())
    {
      container.emplace(decisionId, value);
      changed = true;
      continue;
    }
    // A value that changes its type is replaced without asking the provider again.
    if (found->second.GetType() == value.GetType() && found->second != value)
      changed = true;
    found->second = value;
  }
  return changed;
}

void ConfigurationControllerImpl::SetDecisionData(const std::optional<uint32_t>& sessionId,
                                                  const std::vector<ByteArrayTuple>& values)
{
  bool changed = false;
  {
    std::lock_guard<std::mutex> lock(m_DecisionsMutex);
    changed = UpdateDataInContainer(sessionId ? m_SessionDecisions[*sessionId] : m_GlobalDecisions, values);
  }
  if (!changed)
    return;
  if (sessionId)
    RequestSession(*sessionId);
  else
    RequestAllSessions();
}

void ConfigurationControllerImpl::ClearDecisionData(const std::optional<uint32_t>& sessionId,
                                                    const std::vector<uint32_t>& decisionIds)
{
  bool removed = false;
  {
    std::lock_guard<std::mutex> lock(m_DecisionsMutex);
    DecisionDataMap* container = &m_GlobalDecisions;
    if (sessionId)
    {
      const auto found = m_SessionDecisions.find(*sessionId);
      container = found == m_SessionDecisions.end() ? nullptr : &found->second;
    }
    if (container)
      for (const uint32_t id : decisionIds)
        removed = container->erase(id) != 0 || removed;
  }
  if (!removed)
    return;
  if (sessionId)
    RequestSession(*sessionId);
  else
    RequestAllSessions();
}

void ConfigurationControllerImpl::RemoveSessionDecisionData(uint32_t sessionId)
{
  if (sessionId == 0)
    return;
  std::lock_guard<std::mutex> lock(m_DecisionsMutex);
  m_SessionDecisions.erase(sessionId);
}

void ConfigurationControllerImpl::SetProviderRegistration(const std::optional<bool>& registered)
{
  if (m_Shutdown.load())
    return;
  std::lock_guard<std::mutex> wishLock(m_ProviderRegistrationMutex);
  if (registered)
    m_ProviderRegistrationWish = *registered;
  if (!m_ProviderRegistrationWish)
  {
    std::lock_guard<std::mutex> stateLock(m_StateMutex);
    m_State = NotRegistered;
    return;
  }
  std::vector<uint32_t> features;
  {
    std::lock_guard<std::mutex> countsLock(m_CountsMutex);
    for (const auto& count : m_FeatureCounts)
      if (count.second != 0)
        features.push_back(count.first);
  }
  BCommand nested(8);
  nested.SetCommandClass(ConfigurationCommandClass);
  nested.AddParamUIntArray(1, features.begin(), features.end());
  BCommand registration(1);
  registration.SetCommandClass(RegistrationCommandClass);
  registration.AddParamUInt(1, ConfigurationProviderId);
  registration.AddParamByteArray(2, nested.Serialize());
  const std::weak_ptr<ConfigurationControllerImpl> self = weak_from_this();
  Send(RegistrationProviderId, registration, [self](const boost::system::error_code& error, const BCommand&) {
    ConfigurationController::Dispatch(
        self, [error](ConfigurationControllerImpl& impl) { impl.HandleProviderRegistrationResponseInternal(error); });
  });
}

void ConfigurationControllerImpl::HandleProviderRegistrationResponseInternal(const boost::system::error_code& error)
{
  if (error)
  {
    kxhelper::LogF(
        200,
        L"ConfigurationControllerImpl::HandleProviderRegistrationResponseInternal(): register failed with error %1%",
        ConfigurationControllerImplDetail::ErrorText(error));
    return;
  }
  std::lock_guard<std::mutex> stateLock(m_StateMutex);
  // A request still out keeps its turn: the sessions queued now follow its answer, so that at
  // most one request is ever outstanding.
  if (m_State != RequestPending)
    m_State = Ready;
  RequestAllSessionsLocked();
}

boost::signals2::connection ConfigurationControllerImpl::RegisterFeature(uint32_t sessionId, FeatureID featureId,
                                                                         const SettingsReceiver& receiver)
{
  boost::signals2::connection connection;
  std::size_t receivers = 0;
  {
    std::lock_guard<std::mutex> lock(m_RegistrationsMutex);
    std::shared_ptr<SettingsSignal>& signal = m_Registrations[sessionId][featureId];
    if (!signal)
      signal = std::make_shared<SettingsSignal>();
    connection = signal->connect(receiver);
    receivers = signal->num_slots();
  }
  uint32_t count = 0;
  {
    std::lock_guard<std::mutex> lock(m_CountsMutex);
    count = ++m_FeatureCounts[featureId];
  }
  if (count == 1)
    SetProviderRegistration(std::nullopt);

  if (receivers == 1)
  {
    const std::weak_ptr<ConfigurationControllerImpl> self = weak_from_this();
    if (m_IOService)
      m_IOService->Post([self, featureId, sessionId]() {
        ConfigurationController::Dispatch(self, [featureId, sessionId](ConfigurationControllerImpl& impl) {
          impl.RequestFeature(featureId, sessionId);
        });
      });
    return connection;
  }
  std::lock_guard<std::mutex> lock(m_ConfigurationsMutex);
  const auto session = m_ReceivedConfigurations.find(sessionId);
  if (session == m_ReceivedConfigurations.end())
    return connection;
  const auto settings = session->second.find(featureId);
  if (settings != session->second.end() && m_IOService)
  {
    // Only a receiver that is still connected hears the settings received before it came.
    m_IOService->Post([connection, receiver, copy = settings->second]() {
      if (!connection.connected())
        return;
      try
      {
        receiver(copy);
      }
      catch (const std::exception& exception)
      {
        kxhelper::LogException(L"ConfigurationControllerImpl::RegisterFeature() deliver received settings", exception);
      }
    });
  }
  return connection;
}

void ConfigurationControllerImpl::DecrementRegisteredFeateurCount(FeatureID featureId)
{
  bool reachedZero = false;
  {
    std::lock_guard<std::mutex> lock(m_CountsMutex);
    const auto found = m_FeatureCounts.find(featureId);
    if (found == m_FeatureCounts.end() || found->second == 0)
    {
      kxhelper::LogF(200,
                     L"ConfigurationControllerImpl::DecrementRegisteredFeateurCount(): count for featureID %1% does "
                     L"not exist or is zero",
                     featureId);
      return;
    }
    reachedZero = --found->second == 0;
  }
  if (reachedZero)
    SetProviderRegistration(std::nullopt);
}

void ConfigurationControllerImpl::SetShutdown()
{
  m_Shutdown.exchange(true);
}

void ConfigurationControllerImpl::RequestAllSessions()
{
  std::lock_guard<std::mutex> stateLock(m_StateMutex);
  RequestAllSessionsLocked();
}

void ConfigurationControllerImpl::RequestAllSessionsLocked()
{
  if (m_State == NotRegistered)
    return;
  std::vector<uint32_t> sessions;
  {
    std::lock_guard<std::mutex> lock(m_RegistrationsMutex);
    for (const auto& session : m_Registrations)
      sessions.push_back(session.first);
  }
  m_Queue.AddSessionRequests(sessions);
  TriggerRequestLocked();
}

void ConfigurationControllerImpl::RequestSession(uint32_t sessionId)
{
  std::lock_guard<std::mutex> stateLock(m_StateMutex);
  if (m_State == NotRegistered)
    return;
  m_Queue.AddSessionRequest(sessionId);
  TriggerRequestLocked();
}

void ConfigurationControllerImpl::RequestFeature(FeatureID featureId, uint32_t sessionId)
{
  std::lock_guard<std::mutex> stateLock(m_StateMutex);
  if (m_State == NotRegistered)
    return;
  m_Queue.AddFeatureRequest(sessionId, featureId);
  TriggerRequestLocked();
}

std::vector<FeatureID> ConfigurationControllerImpl::GetLiveFeatures(uint32_t sessionId)
{
  std::vector<FeatureID> features;
  std::lock_guard<std::mutex> lock(m_RegistrationsMutex);
  const auto session = m_Registrations.find(sessionId);
  if (session == m_Registrations.end())
    return features;
  for (const auto& feature : session->second)
    if (feature.second->num_slots() != 0)
      features.push_back(feature.first);
  return features;
}

void ConfigurationControllerImpl::TriggerRequestLocked()
{
  if (m_State != Ready)
  {
    kxhelper::LogF(70, L"ConfigurationControllerImpl::TriggerRequest(): Not ready for requests, state is %1%",
                   static_cast<int>(m_State));
    return;
  }
  // A request with nothing to ask is dropped and the next one is taken at once: waiting for
  // another trigger would leave the sessions behind it unasked.
  for (;;)
  {
    const std::optional<RequestData> request = m_Queue.PopNext();
    if (!request)
    {
      kxhelper::LogF(70, L"ConfigurationControllerImpl::TriggerRequest(): No more requests in queue");
      return;
    }
    const uint32_t sessionId = request->GetSessionId();
    std::vector<ByteArrayTuple> parameters;
    {
      std::lock_guard<std::mutex> lock(m_DecisionsMutex);
      const auto session = m_SessionDecisions.find(sessionId);
      parameters = ConfigurationController::MakeParameterList(
          session == m_SessionDecisions.end() ? DecisionDataMap() : session->second, m_GlobalDecisions);
    }
    std::vector<FeatureID> features;
    for (const FeatureID feature : GetLiveFeatures(sessionId))
      if (request->IsFullRequest() || request->GetFeatures().count(feature) != 0)
        features.push_back(feature);
    if (features.empty() || parameters.empty())
      continue;

    kxhelper::LogF(
        70, L"ConfigurationControllerImpl::TriggerRequest(): Sending out request for session %1% with features {%2%}",
        sessionId, ConfigurationControllerImplDetail::JoinIds(features));
    BCommand command(1);
    command.SetCommandClass(ConfigurationCommandClass);
    command.AddParamUIntArray(1, features.begin(), features.end());
    command.AddParamVectorOfByteArray(2, parameters);
    const uint64_t requestNumber = ++m_LastRequestNumber;
    const bool fullRequest = request->IsFullRequest();
    const std::weak_ptr<ConfigurationControllerImpl> self = weak_from_this();
    Send(ConfigurationProviderId, command,
         [self, sessionId, fullRequest, requestNumber](const boost::system::error_code& error, const BCommand& reply) {
           ConfigurationController::Dispatch(self, [=](ConfigurationControllerImpl& impl) {
             impl.HandleConfiguration(error, reply, sessionId, fullRequest, requestNumber);
           });
         });
    m_State = RequestPending;
    m_PendingRequestNumber = requestNumber;
    m_PendingSessionId = sessionId;
    ArmRequestTimer(requestNumber);
    return;
  }
}

void ConfigurationControllerImpl::HandleConfiguration(const boost::system::error_code& error, const BCommand& reply,
                                                      uint32_t sessionId, bool fullRequest, uint64_t requestNumber)
{
  {
    std::lock_guard<std::mutex> stateLock(m_StateMutex);
    if (requestNumber != m_PendingRequestNumber)
    {
      // The request timed out and another may be out by now: a late answer must neither
      // overwrite newer settings nor take that request's turn.
      kxhelper::LogF(70, L"ConfigurationControllerImpl::HandleConfiguration(): ignoring late answer for session %1%",
                     sessionId);
      return;
    }
  }
  if (error)
    kxhelper::LogF(300, L"ConfigurationControllerImpl::HandleConfiguration(): error %1% on configuration request",
                   ConfigurationControllerImplDetail::ErrorText(error));
  else if (reply.GetCommandClass() == ConfigurationCommandClass && reply.GetCommandType() == 2 && reply.HasParam(1))
    ProcessConfigurationResponse(reply, sessionId, fullRequest);

  {
    std::lock_guard<std::mutex> stateLock(m_StateMutex);
    m_PendingRequestNumber = 0;
    CancelRequestTimer();
    if (m_State != RequestPending)
      return;
    m_State = Ready;
  }
  kxhelper::LogF(70, L"ConfigurationControllerImpl::HandleConfiguration(): Ready for next request");
  std::lock_guard<std::mutex> stateLock(m_StateMutex);
  TriggerRequestLocked();
}

void ConfigurationControllerImpl::HandleRequestTimeout(uint64_t requestNumber)
{
  std::lock_guard<std::mutex> stateLock(m_StateMutex);
  if (requestNumber == 0 || requestNumber != m_PendingRequestNumber)
    return;
  m_PendingRequestNumber = 0;
  if (m_State != RequestPending)
    return;
  kxhelper::LogF(200,
                 L"ConfigurationControllerImpl::HandleRequestTimeout(): no answer to the request for session %1% "
                 L"within %2% ms, taking the next request",
                 m_PendingSessionId, m_RequestTimeout.total_milliseconds());
  m_State = Ready;
  TriggerRequestLocked();
}

std::optional<std::vector<ByteArrayTuple>> ConfigurationControllerImpl::ReadSuccessfulResponse(const BCommand& reply)
{
  const std::pair<uint64_t, uint32_t> result = reply.GetParamUInt(1);
  // A result that is not 4 bytes long is no success, whatever its bytes.
  if (result.first != 4)
  {
    kxhelper::LogF(300,
                   L"ConfigurationControllerImpl::ProcessConfigurationResponse(): result has %1% bytes instead of 4",
                   reply.GetParam(1).get<0>());
    return std::nullopt;
  }
  if (result.second != 0 || !reply.HasParam(2))
    return std::nullopt;
  return reply.GetParamVectorOfByteArray(2).second;
}

ConfigurationControllerImpl::ParsedConfigurations
ConfigurationControllerImpl::ParseConfigurationEntries(const std::vector<ByteArrayTuple>& entries)
{
  ParsedConfigurations parsed;
  for (const ByteArrayTuple& entry : entries)
  {
    BCommand command;
    if (!command.DeserializeExact(entry))
      continue;
    parsed.emplace_back(command.GetParamUInt(1).second, command.GetParamVectorOfByteArray(2).second);
  }
  return parsed;
}

void ConfigurationControllerImpl::ProcessConfigurationResponse(const BCommand& reply, uint32_t sessionId,
                                                               bool fullRequest)
{
  const std::optional<std::vector<ByteArrayTuple>> entries = ReadSuccessfulResponse(reply);
  if (!entries)
    return;
  kxhelper::LogF(70,
                 L"ConfigurationControllerImpl::ProcessConfigurationResponse(): configuration for session %1% contains "
                 L"%2% features",
                 sessionId, entries->size());
  if (fullRequest)
  {
    std::lock_guard<std::mutex> lock(m_ConfigurationsMutex);
    m_ReceivedConfigurations[sessionId].clear();
  }
  ParseReceivedConfigurations(*entries, sessionId);
}

void ConfigurationControllerImpl::ParseReceivedConfigurations(const std::vector<ByteArrayTuple>& entries,
                                                              uint32_t sessionId)
{
  for (const auto& configuration : ParseConfigurationEntries(entries))
  {
    const FeatureID featureId = configuration.first;
    const SettingsList& settings = configuration.second;
    kxhelper::LogF(70,
                   L"ConfigurationControllerImpl::ParseReceivedConfigurations(): configuration for session %1%, "
                   L"feature %2%, contains %3% settings",
                   sessionId, featureId, settings.size());
    {
      std::lock_guard<std::mutex> lock(m_ConfigurationsMutex);
      m_ReceivedConfigurations[sessionId][featureId] = settings;
    }
    std::shared_ptr<SettingsSignal> signal;
    {
      std::lock_guard<std::mutex> lock(m_RegistrationsMutex);
      const auto session = m_Registrations.find(sessionId);
      if (session != m_Registrations.end())
      {
        const auto feature = session->second.find(featureId);
        if (feature != session->second.end())
          signal = feature->second;
      }
    }
    if (signal)
      (*signal)(settings);
  }
}

ConfigurationControllerImpl::State ConfigurationControllerImpl::GetState() const
{
  std::lock_guard<std::mutex> stateLock(m_StateMutex);
  return m_State;
}

void ConfigurationControllerImpl::Send(uint32_t providerId, const BCommand& command,
                                       std::function<void(const boost::system::error_code&, const BCommand&)> reply)
{
  if (!m_IOService || !m_SecureNetwork)
    return;
  // The send runs later, on the I/O service, with none of the controller's locks held.
  m_IOService->Post([network = m_SecureNetwork, providerId, command, reply = std::move(reply)]() {
    try
    {
      network->SendToProvider(providerId, command, reply);
    }
    catch (const std::exception& exception)
    {
      kxhelper::LogException(L"ConfigurationControllerImpl::Send()", exception);
    }
  });
}

void ConfigurationControllerImpl::ArmRequestTimer(uint64_t requestNumber)
{
  if (!m_RequestTimer)
    return;
  m_RequestTimer->ExpiresFromNow(m_RequestTimeout);
  const std::weak_ptr<ConfigurationControllerImpl> self = weak_from_this();
  m_RequestTimer->AsyncWait([self, requestNumber](const boost::system::error_code& error) {
    if (error)
      return;
    ConfigurationController::Dispatch(
        self, [requestNumber](ConfigurationControllerImpl& impl) { impl.HandleRequestTimeout(requestNumber); });
  });
}

void ConfigurationControllerImpl::CancelRequestTimer()
{
  if (!m_RequestTimer)
    return;
  boost::system::error_code ignored;
  m_RequestTimer->CancelNoThrow(ignored);
}

} // namespace kxconfiguration
