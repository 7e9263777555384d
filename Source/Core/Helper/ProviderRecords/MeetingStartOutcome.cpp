#include "Core/Helper/ProviderRecords/MeetingStartOutcome.h"

namespace kxhelper
{
namespace MeetingStartOutcome
{

const wchar_t Success[] = L"Success";
const wchar_t StartDesktopFailed[] = L"StartDesktopFailed";
const wchar_t ConnectFailed[] = L"ConnectFailed";
const wchar_t ConnectForbidden[] = L"ConnectForbidden";
const wchar_t ConnectAlreadyJoined[] = L"ConnectAlreadyJoined";
const wchar_t VideoChatAlreadyRunning[] = L"VideoChatAlreadyRunning";
const wchar_t AudioCallAlreadyRunning[] = L"AudioCallAlreadyRunning";
const wchar_t KeyError[] = L"KeyError";

} // namespace MeetingStartOutcome
} // namespace kxhelper
