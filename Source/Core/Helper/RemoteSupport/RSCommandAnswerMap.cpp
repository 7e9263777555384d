#include "Core/Helper/RemoteSupport/RSCommandAnswerMap.h"

#include "Core/Helper/RemoteSupport/RSCommandCode.h"

namespace kxremotesupport
{

RSCommandAnswerMap::RSCommandAnswerMap()
  : m_Answers{
        {RSCmdRequestSessionResponse, RSCmdRequestSession},
        {RSCmdDiscoverModulesResponse, RSCmdDiscoverModules},
        {RSCmdSetupCompleteResponse, RSCmdSetupComplete},
        {RSCmdSubscribeModulesResponse, RSCmdSubscribeModules},
        {RSCmdSubscribeModulesConfirmedResponse, RSCmdSubscribeModulesConfirmed},
        {RSCmdUnsubscribeModulesResponse, RSCmdUnsubscribeModules},
        {RSCmdSessionTeardownResponse, RSCmdSessionTeardown},
        // The end of a session answers the teardown's response, not a request of its own.
        {RSCmdSessionEnd, RSCmdSessionTeardownResponse},
        // Access controls are confirmed by sending them back.
        {RSCmdSendAccessControls, RSCmdSendAccessControls},
        {RSCmdDiscoverProvidedFeaturesResponse, RSCmdDiscoverProvidedFeatures},
        {RSCmdRequestProvidedFeaturesResponse, RSCmdRequestProvidedFeatures},
        {RSCmdRequestInstalledAppsResponse, RSCmdRequestInstalledApps},
        {RSCmdRequestAppIconResponse, RSCmdRequestAppIcon},
        {RSCmdRequestAppInstallationResponse, RSCmdRequestAppInstallation},
        {RSCmdRequestAppUninstallationResponse, RSCmdRequestAppUninstallation},
        {RSCmdRequestRunningProcessesResponse, RSCmdRequestRunningProcesses},
        {RSCmdRequestStopProcessesResponse, RSCmdRequestStopProcesses},
        {RSCmdExpandScreenGrabbingResponse, RSCmdExpandScreenGrabbing},
        {RSCmdRequestProcessIconResponse, RSCmdRequestProcessIcon},
        {RSCmdWifiConfigurationOperationResponse, RSCmdWifiConfigurationOperation},
        {RSCmdRequestSystemLogResponse, RSCmdRequestSystemLog},
        {RSCmdRequestSystemLogUpdateResponse, RSCmdRequestSystemLogUpdate},
        {RSCmdEmailConfigurationOperationResponse, RSCmdEmailConfigurationOperation},
        {RSCmdExchangeConfigurationOperationResponse, RSCmdExchangeConfigurationOperation},
        {RSCmdMobileConfigurationResponse, RSCmdMobileConfiguration},
        {RSCmdAskConfirmationResponse, RSCmdAskConfirmation},
        {RSCmdRequestScreenSharingSessionResponse, RSCmdRequestScreenSharingSession},
    }
{
}

uint8_t RSCommandAnswerMap::GetRequestForAnswer(uint8_t code) const
{
  const auto it = m_Answers.find(code);
  return it == m_Answers.end() ? uint8_t(RSCmdEmpty) : it->second;
}

} // namespace kxremotesupport
