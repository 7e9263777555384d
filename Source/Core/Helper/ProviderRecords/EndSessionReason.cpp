#include "Core/Helper/ProviderRecords/EndSessionReason.h"

namespace kxhelper
{

namespace EndSessionReasonDetail
{
// Indexed by value; 18 has no name.
const wchar_t* const Names[] = {
    L"Invalid",
    L"UserDisconnect",
    L"KXConnectFailed",
    L"PartnerDisconnected_WithError",
    L"PartnerDisconnected_OldVersion",
    L"KeepAliveTimeout",
    L"SessionTimeout",
    L"UnspecifiedError",
    L"LogoffUser",
    L"ShutdownKestrix",
    L"GoingOffline",
    L"PlannedDisconnect",
    L"IPC_Error",
    L"PartnerDidNotConnectToRouter",
    L"DisconnectSwitchToUDP",
    L"DisconnectSwitchToMeeting",
    L"InvalidMeetingID",
    L"MeetingAccessDenied",
    nullptr,
    L"ParticipantNotGracefullyRemoved",
    L"MeetingPresenterDisconnect",
    L"MeetingPresenterTimeout",
    L"TooMuchDataOnRouter",
    L"UserDisconnectedByOtherUser",
    L"EncryptionFailed",
    L"GUICheckFailed",
    L"LoginFailed",
    L"LockedMeetingRejected",
    L"TimeoutAfterInactivity",
    L"InvalidDataOnUdpConnection",
    L"MeetingRestartedAfterModeratorRejoin",
    L"LastOrganizerKilled",
    L"SessionSwitchDuringAuthentication",
    L"AuthenticationTimeout",
};
} // namespace EndSessionReasonDetail

std::wstring EndSessionReasonToString(uint32_t reason)
{
  using EndSessionReasonDetail::Names;
  if (reason < sizeof(Names) / sizeof(Names[0]) && Names[reason])
    return Names[reason];
  return std::to_wstring(static_cast<int32_t>(reason));
}

} // namespace kxhelper
