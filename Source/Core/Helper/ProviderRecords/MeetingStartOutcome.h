#pragma once

// Outcome names of starting or joining a meeting: the meeting-session creation passes one as the
// error text of its completion, and the meeting login compares the text to choose its reaction.

namespace kxhelper
{
namespace MeetingStartOutcome
{

extern const wchar_t Success[];
extern const wchar_t StartDesktopFailed[];
extern const wchar_t ConnectFailed[];
extern const wchar_t ConnectForbidden[];
extern const wchar_t ConnectAlreadyJoined[];
extern const wchar_t VideoChatAlreadyRunning[];
extern const wchar_t AudioCallAlreadyRunning[];
extern const wchar_t KeyError[];

} // namespace MeetingStartOutcome
} // namespace kxhelper
