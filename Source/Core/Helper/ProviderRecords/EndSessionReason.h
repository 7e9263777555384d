#pragma once

// Why a session ended: the reason a partner sends in its end-session command. Numbers are wire
// vocabulary and names log vocabulary; a newer peer may send a number without a name.

#include <cstdint>
#include <string>

namespace kxhelper
{

enum class EndSessionReason : uint32_t
{
  Invalid = 0,
  UserDisconnect = 1,
  KXConnectFailed = 2,
  PartnerDisconnected_WithError = 3,
  PartnerDisconnected_OldVersion = 4,
  KeepAliveTimeout = 5,
  SessionTimeout = 6,
  UnspecifiedError = 7,
  LogoffUser = 8,
  ShutdownKestrix = 9,
  GoingOffline = 10,
  PlannedDisconnect = 11,
  IPC_Error = 12,
  PartnerDidNotConnectToRouter = 13,
  DisconnectSwitchToUDP = 14,
  DisconnectSwitchToMeeting = 15,
  InvalidMeetingID = 16,
  MeetingAccessDenied = 17,
  ParticipantNotGracefullyRemoved = 19,
  MeetingPresenterDisconnect = 20,
  MeetingPresenterTimeout = 21,
  TooMuchDataOnRouter = 22,
  UserDisconnectedByOtherUser = 23,
  EncryptionFailed = 24,
  GUICheckFailed = 25,
  LoginFailed = 26,
  LockedMeetingRejected = 27,
  TimeoutAfterInactivity = 28,
  InvalidDataOnUdpConnection = 29,
  MeetingRestartedAfterModeratorRejoin = 30,
  LastOrganizerKilled = 31,
  SessionSwitchDuringAuthentication = 32,
  AuthenticationTimeout = 33,
};

// The reason's name; a value without a name as its signed decimal number.
std::wstring EndSessionReasonToString(uint32_t reason);

} // namespace kxhelper
