#pragma once

// Remote-support command codes: the command type byte of the commands a remote-support session
// exchanges. The values travel on the wire and never change; 78 to 83 are not assigned.

#include <cstdint>
#include <map>
#include <string>

namespace kxremotesupport
{

enum RSCommandCode : uint8_t
{
  RSCmdEmpty = 0,
  RSCmdRequestSession = 1,
  RSCmdRequestSessionResponse = 2,
  RSCmdDiscoverModules = 3,
  RSCmdDiscoverModulesResponse = 4,
  RSCmdSetupComplete = 5,
  RSCmdSetupCompleteResponse = 6,
  RSCmdSubscribeModules = 7,
  RSCmdSubscribeModulesResponse = 8,
  RSCmdSubscribeModulesConfirmed = 9,
  RSCmdSubscribeModulesConfirmedResponse = 50,
  RSCmdUnsubscribeModules = 10,
  RSCmdUnsubscribeModulesResponse = 11,
  RSCmdSessionTeardown = 12,
  RSCmdSessionTeardownResponse = 13,
  RSCmdSessionSummary = 14,
  RSCmdSessionEnd = 15,
  RSCmdDeviceInfo = 16,
  RSCmdMonitorData = 17,
  RSCmdNudge = 18,
  RSCmdOpenUri = 19,
  RSCmdDiscoverProvidedFeatures = 20,
  RSCmdDiscoverProvidedFeaturesResponse = 21,
  RSCmdRequestProvidedFeatures = 22,
  RSCmdRequestProvidedFeaturesResponse = 23,
  RSCmdAppStateUpdate = 24,
  RSCmdRequestInstalledApps = 25,
  RSCmdRequestInstalledAppsResponse = 26,
  RSCmdRequestAppIcon = 27,
  RSCmdRequestAppIconResponse = 28,
  RSCmdRequestAppInstallation = 29,
  RSCmdRequestAppInstallationResponse = 30,
  RSCmdRequestAppUninstallation = 31,
  RSCmdRequestAppUninstallationResponse = 32,
  RSCmdProcessStateUpdate = 33,
  RSCmdRequestRunningProcesses = 34,
  RSCmdRequestRunningProcessesResponse = 35,
  RSCmdRequestStopProcesses = 36,
  RSCmdRequestStopProcessesResponse = 37,
  RSCmdRequestProcessIcon = 38,
  RSCmdRequestProcessIconResponse = 39,
  RSCmdSetProcessUpdateInterval = 40,
  RSCmdSetProcessUpdateIntervalResponse = 41,
  RSCmdWifiConfigurationOperation = 42,
  RSCmdWifiConfigurationOperationResponse = 43,
  RSCmdRequestSystemLog = 44,
  RSCmdRequestSystemLogResponse = 45,
  RSCmdRequestSystemLogUpdate = 46,
  RSCmdRequestSystemLogUpdateResponse = 47,
  RSCmdRequestScreenshot = 48,
  RSCmdRequestScreenshotResponse = 49,
  RSCmdEmailConfigurationOperation = 51,
  RSCmdEmailConfigurationOperationResponse = 52,
  RSCmdExchangeConfigurationOperation = 53,
  RSCmdExchangeConfigurationOperationResponse = 54,
  RSCmdMobileConfiguration = 55,
  RSCmdMobileConfigurationResponse = 56,
  RSCmdRequestAllLastMonitorData = 57,
  RSCmdSendAccessControls = 58,
  RSCmdSendFileStatisticsUpdate = 59,
  RSCmdSendFileAllFilesReceived = 60,
  RSCmdAskConfirmation = 61,
  RSCmdAskConfirmationResponse = 62,
  RSCmdExpandScreenGrabbing = 63,
  RSCmdExpandScreenGrabbingResponse = 64,
  RSCmdNestwork = 65,
  RSCmdRequestScreenSharingSession = 66,
  RSCmdRequestScreenSharingSessionResponse = 67,
  RSCmdVideoStream = 68,
  RSCmdVideoStream_NotifyStateChanged = 69,
  RSCmdVideoStream_Acknowledge = 70,
  RSCmdMarking = 71,
  RSCmdMarking_Acknowledge = 72,
  RSCmdClearAllMarkers = 73,
  RSCmdRemoveLastMarker = 74,
  RSCmdVideoStreamClientWindowSize = 75,
  RSCmdFreeHandDrawing = 76,
  RSCmdFreeHandDrawingStopped = 77,
  RSCmdVideoStream_ChangeState = 84,
  RSCmdSessionRecordingVorel_RecordRequest = 85,
  RSCmdSessionRecordingVorel_ConfirmRecordReqeust = 86,
};

// Every assigned code with its enumerator name, in code order.
const std::map<uint8_t, std::wstring>& GetRSCommandNames();
// The enumerator name of a code; empty for a code that is not assigned.
std::wstring RSCommandCodeToString(uint8_t code);

} // namespace kxremotesupport
