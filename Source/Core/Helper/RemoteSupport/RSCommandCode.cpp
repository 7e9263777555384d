#include "Core/Helper/RemoteSupport/RSCommandCode.h"

namespace kxremotesupport
{

const std::map<uint8_t, std::wstring>& GetRSCommandNames()
{
  static const std::map<uint8_t, std::wstring> names = {
      {RSCmdEmpty, L"RSCmdEmpty"},
      {RSCmdRequestSession, L"RSCmdRequestSession"},
      {RSCmdRequestSessionResponse, L"RSCmdRequestSessionResponse"},
      {RSCmdDiscoverModules, L"RSCmdDiscoverModules"},
      {RSCmdDiscoverModulesResponse, L"RSCmdDiscoverModulesResponse"},
      {RSCmdSetupComplete, L"RSCmdSetupComplete"},
      {RSCmdSetupCompleteResponse, L"RSCmdSetupCompleteResponse"},
      {RSCmdSubscribeModules, L"RSCmdSubscribeModules"},
      {RSCmdSubscribeModulesResponse, L"RSCmdSubscribeModulesResponse"},
      {RSCmdSubscribeModulesConfirmed, L"RSCmdSubscribeModulesConfirmed"},
      {RSCmdSubscribeModulesConfirmedResponse, L"RSCmdSubscribeModulesConfirmedResponse"},
      {RSCmdUnsubscribeModules, L"RSCmdUnsubscribeModules"},
      {RSCmdUnsubscribeModulesResponse, L"RSCmdUnsubscribeModulesResponse"},
      {RSCmdSessionTeardown, L"RSCmdSessionTeardown"},
      {RSCmdSessionTeardownResponse, L"RSCmdSessionTeardownResponse"},
      {RSCmdSessionSummary, L"RSCmdSessionSummary"},
      {RSCmdSessionEnd, L"RSCmdSessionEnd"},
      {RSCmdDeviceInfo, L"RSCmdDeviceInfo"},
      {RSCmdMonitorData, L"RSCmdMonitorData"},
      {RSCmdNudge, L"RSCmdNudge"},
      {RSCmdOpenUri, L"RSCmdOpenUri"},
      {RSCmdDiscoverProvidedFeatures, L"RSCmdDiscoverProvidedFeatures"},
      {RSCmdDiscoverProvidedFeaturesResponse, L"RSCmdDiscoverProvidedFeaturesResponse"},
      {RSCmdRequestProvidedFeatures, L"RSCmdRequestProvidedFeatures"},
      {RSCmdRequestProvidedFeaturesResponse, L"RSCmdRequestProvidedFeaturesResponse"},
      {RSCmdAppStateUpdate, L"RSCmdAppStateUpdate"},
      {RSCmdRequestInstalledApps, L"RSCmdRequestInstalledApps"},
      {RSCmdRequestInstalledAppsResponse, L"RSCmdRequestInstalledAppsResponse"},
      {RSCmdRequestAppIcon, L"RSCmdRequestAppIcon"},
      {RSCmdRequestAppIconResponse, L"RSCmdRequestAppIconResponse"},
      {RSCmdRequestAppInstallation, L"RSCmdRequestAppInstallation"},
      {RSCmdRequestAppInstallationResponse, L"RSCmdRequestAppInstallationResponse"},
      {RSCmdRequestAppUninstallation, L"RSCmdRequestAppUninstallation"},
      {RSCmdRequestAppUninstallationResponse, L"RSCmdRequestAppUninstallationResponse"},
      {RSCmdProcessStateUpdate, L"RSCmdProcessStateUpdate"},
      {RSCmdRequestRunningProcesses, L"RSCmdRequestRunningProcesses"},
      {RSCmdRequestRunningProcessesResponse, L"RSCmdRequestRunningProcessesResponse"},
      {RSCmdRequestStopProcesses, L"RSCmdRequestStopProcesses"},
      {RSCmdRequestStopProcessesResponse, L"RSCmdRequestStopProcessesResponse"},
      {RSCmdRequestProcessIcon, L"RSCmdRequestProcessIcon"},
      {RSCmdRequestProcessIconResponse, L"RSCmdRequestProcessIconResponse"},
      {RSCmdSetProcessUpdateInterval, L"RSCmdSetProcessUpdateInterval"},
      {RSCmdSetProcessUpdateIntervalResponse, L"RSCmdSetProcessUpdateIntervalResponse"},
      {RSCmdWifiConfigurationOperation, L"RSCmdWifiConfigurationOperation"},
      {RSCmdWifiConfigurationOperationResponse, L"RSCmdWifiConfigurationOperationResponse"},
      {RSCmdRequestSystemLog, L"RSCmdRequestSystemLog"},
      {RSCmdRequestSystemLogResponse, L"RSCmdRequestSystemLogResponse"},
      {RSCmdRequestSystemLogUpdate, L"RSCmdRequestSystemLogUpdate"},
      {RSCmdRequestSystemLogUpdateResponse, L"RSCmdRequestSystemLogUpdateResponse"},
      {RSCmdRequestScreenshot, L"RSCmdRequestScreenshot"},
      {RSCmdRequestScreenshotResponse, L"RSCmdRequestScreenshotResponse"},
      {RSCmdEmailConfigurationOperation, L"RSCmdEmailConfigurationOperation"},
      {RSCmdEmailConfigurationOperationResponse, L"RSCmdEmailConfigurationOperationResponse"},
      {RSCmdExchangeConfigurationOperation, L"RSCmdExchangeConfigurationOperation"},
      {RSCmdExchangeConfigurationOperationResponse, L"RSCmdExchangeConfigurationOperationResponse"},
      {RSCmdMobileConfiguration, L"RSCmdMobileConfiguration"},
      {RSCmdMobileConfigurationResponse, L"RSCmdMobileConfigurationResponse"},
      {RSCmdRequestAllLastMonitorData, L"RSCmdRequestAllLastMonitorData"},
      {RSCmdSendAccessControls, L"RSCmdSendAccessControls"},
      {RSCmdSendFileStatisticsUpdate, L"RSCmdSendFileStatisticsUpdate"},
      {RSCmdSendFileAllFilesReceived, L"RSCmdSendFileAllFilesReceived"},
      {RSCmdAskConfirmation, L"RSCmdAskConfirmation"},
      {RSCmdAskConfirmationResponse, L"RSCmdAskConfirmationResponse"},
      {RSCmdExpandScreenGrabbing, L"RSCmdExpandScreenGrabbing"},
      {RSCmdExpandScreenGrabbingResponse, L"RSCmdExpandScreenGrabbingResponse"},
      {RSCmdNestwork, L"RSCmdNestwork"},
      {RSCmdRequestScreenSharingSession, L"RSCmdRequestScreenSharingSession"},
      {RSCmdRequestScreenSharingSessionResponse, L"RSCmdRequestScreenSharingSessionResponse"},
      {RSCmdVideoStream, L"RSCmdVideoStream"},
      {RSCmdVideoStream_NotifyStateChanged, L"RSCmdVideoStream_NotifyStateChanged"},
      {RSCmdVideoStream_Acknowledge, L"RSCmdVideoStream_Acknowledge"},
      {RSCmdMarking, L"RSCmdMarking"},
      {RSCmdMarking_Acknowledge, L"RSCmdMarking_Acknowledge"},
      {RSCmdClearAllMarkers, L"RSCmdClearAllMarkers"},
      {RSCmdRemoveLastMarker, L"RSCmdRemoveLastMarker"},
      {RSCmdVideoStreamClientWindowSize, L"RSCmdVideoStreamClientWindowSize"},
      {RSCmdFreeHandDrawing, L"RSCmdFreeHandDrawing"},
      {RSCmdFreeHandDrawingStopped, L"RSCmdFreeHandDrawingStopped"},
      {RSCmdVideoStream_ChangeState, L"RSCmdVideoStream_ChangeState"},
      {RSCmdSessionRecordingVorel_RecordRequest, L"RSCmdSessionRecordingVorel_RecordRequest"},
      {RSCmdSessionRecordingVorel_ConfirmRecordReqeust, L"RSCmdSessionRecordingVorel_ConfirmRecordReqeust"},
  };
  return names;
}

std::wstring RSCommandCodeToString(uint8_t code)
{
  const auto& names = GetRSCommandNames();
  const auto it = names.find(code);
  return it == names.end() ? std::wstring() : it->second;
}

} // namespace kxremotesupport
