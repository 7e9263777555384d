#pragma once

// Meeting-version flags decide whether an invitation can be joined and whether a partner may
// connect to a running meeting. Bits 0x001, 0x008, 0x010, 0x020, 0x080, 0x100, 0x200 and 0x400
// are meeting versions, oldest first; 0x040 marks the meeting product's own family; 0x002 and
// 0x004 mark a partner that accepts any version.

#include <cstdint>

namespace kxhelper
{

namespace MeetingVersionFlags
{
constexpr uint32_t MeetingProduct = 0x040;
constexpr uint32_t AcceptsAnyMask = 0x002 | 0x004;
// Every version bit: the flags of the other product.
constexpr uint32_t AllVersions = 0x7B9;
} // namespace MeetingVersionFlags

// The flags a process announces for itself: 0x040 for the meeting edition, else every version.
uint32_t GetOwnMeetingVersionFlags();

// Invitation handlers pass the invitation's flags first and their own second; the login server
// passes its own first and the partner's second.
bool AreMeetingVersionsCompatible(uint32_t first, uint32_t second);

// Whether another participant runs the same meeting version; 0x040 of the other side counts only
// when the own flags have it.
bool IsSameMeetingVersion(uint32_t own, uint32_t other);

} // namespace kxhelper
