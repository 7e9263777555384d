#pragma once

// The error in parameter 4 of meeting-control answers; 0 for success.

#include <cstdint>

namespace kxcommanddefs
{
namespace meeting
{

using MeetingError = uint32_t;

// The values the streams and the stream factory produce.
constexpr MeetingError MeetingError_Success = 0;
constexpr MeetingError MeetingError_CacheCreationFailed = 1;
constexpr MeetingError MeetingError_NoSuchSubscriber = 3;
constexpr MeetingError MeetingError_NoSender = 4;
constexpr MeetingError MeetingError_NotTheTarget = 6;
constexpr MeetingError MeetingError_AlreadySubscribed = 7;
constexpr MeetingError MeetingError_InvalidTarget = 9;
constexpr MeetingError MeetingError_NoCacheWriter = 10;

} // namespace meeting
} // namespace kxcommanddefs
