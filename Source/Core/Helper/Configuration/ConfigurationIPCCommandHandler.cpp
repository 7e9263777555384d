#include "Core/Helper/Configuration/ConfigurationIPCCommandHandler.h"

#include "Core/Helper/ByteArray/ByteReader.h"
#include "Core/Helper/Logging/LogFormat.h"

#include <boost/uuid/uuid.hpp>

#include <algorithm>
#include <exception>

namespace kxconfiguration
{

using kxhelper::BCommand;
using kxhelper::ByteArrayTuple;

namespace ConfigurationIPCCommandHandlerDetail
{

// The 4-byte values one after another; a trailing part of a value is ignored.
std::vector<uint32_t> ReadIdList(const ByteArrayTuple& bytes)
{
  std::vector<uint32_t> ids;
  kxhelper::ByteReader reader(bytes.get<1>().get(), bytes.get<0>());
  ids.reserve(static_cast<std::size_t>(reader.GetRemaining() / 4));
  for (uint32_t id = 0; reader.Read(id);)
    ids.push_back(id);
  return ids;
}

void LogRefused(int32_t action, const kxinterprocessbase::INetworkIPCCommandHandler::Sender& sender)
{
  kxhelper::LogF(
      300,
      L"ConfigurationIPCCommandHandler::HandleNetworkIPCCommand(): refused action %1% from process %2% of session %3%",
      action, sender.processType, sender.sessionId);
}

std::optional<uint32_t> OptionalUInt(const BCommand& command, uint8_t id)
{
  if (!command.HasParam(id))
    return std::nullopt;
  return command.GetParamUInt(id).second;
}

} // namespace ConfigurationIPCCommandHandlerDetail

using ConfigurationIPCCommandHandlerDetail::LogRefused;
using ConfigurationIPCCommandHandlerDetail::OptionalUInt;

ConfigurationIPCCommandHandler::ConfigurationIPCCommandHandler() = default;

ConfigurationIPCCommandHandler::~ConfigurationIPCCommandHandler() = default;

BCommand ConfigurationIPCCommandHandler::ExecuteDirectCommand(const BCommand& command)
{
  return HandleDirectCommand(command).second;
}

bool ConfigurationIPCCommandHandler::HandleNetworkIPCCommand(const BCommand& command, const Sender& sender)
{
  return HandleCommand(command, sender).first;
}

std::pair<bool, BCommand> ConfigurationIPCCommandHandler::HandleDirectCommand(const BCommand& command)
{
  return HandleCommand(command, std::nullopt);
}

void ConfigurationIPCCommandHandler::SetCommandSenders(SendToProcessFunction sendToProcess,
                                                       LocalDeliveryFunction localDelivery)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_SendToProcess = std::move(sendToProcess);
  m_LocalDelivery = std::move(localDelivery);
}

bool ConfigurationIPCCommandHandler::IsActionAllowedFromProcess(int32_t action)
{
  switch (action)
  {
  case ActionSetDecisionData:
  case ActionClearDecisionData:
  case ActionRegisterFeature:
  case ActionUnregisterFeature:
    return true;
  default:
    return false;
  }
}

bool ConfigurationIPCCommandHandler::IsAllowedFromProcess(int32_t action, const BCommand& command, const Sender& sender)
{
  if (!IsActionAllowedFromProcess(action))
    return false;
  // What a hub says about itself must be what the link knows about it.
  const std::optional<uint32_t> claimedType = OptionalUInt(command, 2);
  const std::optional<uint32_t> claimedSession = OptionalUInt(command, 3);
  if ((claimedType && *claimedType != sender.processType) || (claimedSession && *claimedSession != sender.sessionId))
    return false;
  switch (action)
  {
  case ActionSetDecisionData:
  case ActionClearDecisionData:
  {
    const std::pair<uint64_t, uint32_t> session = command.GetParamUInt(5);
    return session.first == 4 && session.second == sender.sessionId;
  }
  case ActionRegisterFeature:
    return command.GetParamGuid(5).first == 16;
  case ActionUnregisterFeature:
    // Whose registration it is, is checked where it is erased.
    return command.GetParamGuid(4).first == 16;
  default:
    return false;
  }
}

std::pair<bool, BCommand> ConfigurationIPCCommandHandler::HandleCommand(const BCommand& command,
                                                                        const std::optional<Sender>& sender)
{
  std::pair<bool, BCommand> result(true, BCommand());
  if (!command.HasParam(1))
    return result;
  const int32_t action = command.GetParamInt(1).second;
  const bool known = action == ActionSetDecisionData || action == ActionClearDecisionData ||
                     action == ActionSetProviderRegistration || action == ActionRegisterFeature ||
                     action == ActionUnregisterFeature || action == ActionRemoveSessionDecisionData;
  if (sender && known && !IsAllowedFromProcess(action, command, *sender))
  {
    LogRefused(action, *sender);
    return result;
  }

  switch (action)
  {
  case ActionSetDecisionData:
  {
    const std::vector<ByteArrayTuple> values = command.GetParamVectorOfByteArray(4).second;
    ConfigurationController::SetDecisionData(OptionalUInt(command, 5), values);
    break;
  }
  case ActionClearDecisionData:
  {
    const std::vector<uint32_t> ids = ConfigurationIPCCommandHandlerDetail::ReadIdList(command.GetParam(4));
    ConfigurationController::ClearDecisionData(OptionalUInt(command, 5), ids);
    break;
  }
  case ActionSetProviderRegistration:
  {
    const std::pair<uint64_t, bool> registered = command.GetParamBool(4);
    ConfigurationController::SetProviderRegistration(registered.first == 1 && registered.second);
    break;
  }
  case ActionRegisterFeature:
    result.second = RegisterFeatureFromIpc(command, sender);
    break;
  case ActionUnregisterFeature:
    UnregisterFeatureFromIpc(command, sender);
    break;
  case ActionRemoveSessionDecisionData:
    ConfigurationController::RemoveSessionDecisionData(command.GetParamUInt(4).second);
    break;
  default:
    kxhelper::LogF(
        200,
        L"ConfigurationIPCCommandHandler::HandleDirectCommand(): Received command with unexpected action type: %1%",
        action);
    result.first = false;
    break;
  }
  return result;
}

BCommand ConfigurationIPCCommandHandler::RegisterFeatureFromIpc(const BCommand& command,
                                                                const std::optional<Sender>& sender)
{
  BCommand reply(CommandType, CommandClass, command);
  reply.AddParamInt(1, ActionRegistrationAccepted);

  std::unique_lock<std::mutex> lock(m_Mutex);
  LocalDeliveryFunction deliver = m_LocalDelivery;
  uint32_t sessionId = command.GetParamUInt(3).second;
  std::optional<ProcessKey> process;
  // A process registers as the link knows it; the own hub only when it names a process.
  std::optional<uint32_t> processType = OptionalUInt(command, 2);
  if (sender)
  {
    sessionId = sender->sessionId;
    processType = sender->processType;
  }
  if (processType)
  {
    process = ProcessKey(sessionId, *processType);
    const SendToProcessFunction sendToProcess = m_SendToProcess;
    const uint32_t type = *processType;
    deliver = [sendToProcess, type, sessionId](const BCommand& toSend) {
      if (sendToProcess)
        sendToProcess(toSend, type, sessionId);
    };
  }
  const boost::uuids::uuid registrationId = command.GetParamGuid(5).second;
  const FeatureID featureId = command.GetParamUInt(4).second;

  Registration& entry = m_Registrations[registrationId];
  if (!entry.connection.connected())
  {
    entry.connection = ConfigurationController::RegisterFeature(
        sessionId, featureId, [featureId, deliver](const SettingsList& settings) {
          SendConfigurationToRegistrant(settings, featureId, deliver);
        });
    entry.featureId = featureId;
    entry.owner = process;
    if (process)
      m_ProcessRegistrations[*process].push_back(registrationId);
  }
  lock.unlock();

  if (processType && deliver)
    deliver(reply);
  return reply;
}

bool ConfigurationIPCCommandHandler::EraseRegistrationLocked(const boost::uuids::uuid& registrationId,
                                                             FeatureID& featureId)
{
  const auto found = m_Registrations.find(registrationId);
  if (found == m_Registrations.end())
    return false;
  const bool live = found->second.connection.connected();
  featureId = found->second.featureId;
  if (found->second.owner)
  {
    auto list = m_ProcessRegistrations.find(*found->second.owner);
    if (list != m_ProcessRegistrations.end())
    {
      list->second.erase(std::remove(list->second.begin(), list->second.end(), registrationId), list->second.end());
      if (list->second.empty())
        m_ProcessRegistrations.erase(list);
    }
  }
  m_Registrations.erase(found);
  return live;
}

void ConfigurationIPCCommandHandler::UnregisterFeatureFromIpc(const BCommand& command,
                                                              const std::optional<Sender>& sender)
{
  const boost::uuids::uuid registrationId = command.GetParamGuid(4).second;
  FeatureID featureId = 0;
  bool live = false;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (sender)
    {
      const auto found = m_Registrations.find(registrationId);
      if (found == m_Registrations.end() || found->second.owner != ProcessKey(sender->sessionId, sender->processType))
      {
        LogRefused(ActionUnregisterFeature, *sender);
        return;
      }
    }
    live = EraseRegistrationLocked(registrationId, featureId);
  }
  if (!sender)
  {
    // The own hub names the feature itself, registered here or not.
    ConfigurationController::UnregisterFeature(command.GetParamUInt(5).second);
    return;
  }
  // A process only lowers the count that its own live registration raised.
  if (live)
    ConfigurationController::UnregisterFeature(featureId);
}

void ConfigurationIPCCommandHandler::HandleProcessDisconnect(uint32_t sessionId, uint32_t processType)
{
  std::vector<FeatureID> counted;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto list = m_ProcessRegistrations.find(ProcessKey(sessionId, processType));
    if (list == m_ProcessRegistrations.end())
      return;
    const std::vector<boost::uuids::uuid> ids = list->second;
    kxhelper::LogF(70, L"ConfigurationIPCCommandHandler::HandleProcessDisconnect(%1%, %2%) removing %3% registrations",
                   sessionId, processType, ids.size());
    m_ProcessRegistrations.erase(list);
    for (const boost::uuids::uuid& id : ids)
    {
      const auto found = m_Registrations.find(id);
      // An id that another process took over since is not this process's to drop.
      if (found == m_Registrations.end() || found->second.owner != ProcessKey(sessionId, processType))
        continue;
      if (found->second.connection.connected())
        counted.push_back(found->second.featureId);
      m_Registrations.erase(found);
    }
  }
  // A process that is gone keeps no feature in the provider registration.
  for (const FeatureID featureId : counted)
    ConfigurationController::UnregisterFeature(featureId);
}

void ConfigurationIPCCommandHandler::SendConfigurationToRegistrant(const SettingsList& settings, FeatureID featureId,
                                                                   const LocalDeliveryFunction& deliver)
{
  BCommand command(CommandType);
  command.SetCommandClass(CommandClass);
  command.AddParamInt(1, ActionConfigurationData);
  command.AddParamUInt(4, featureId);
  command.AddParamVectorOfByteArray(5, settings);
  if (deliver)
    deliver(command);
}

std::size_t ConfigurationIPCCommandHandler::GetRegistrationCount() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Registrations.size();
}

} // namespace kxconfiguration
