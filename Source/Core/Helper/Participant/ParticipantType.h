#pragma once

// The roles of a meeting participant: flags in a 32-bit integer. The bit values travel in
// participant descriptions and rights tables, so they never change.

#include <cstdint>
#include <string>

namespace kxhelper
{

enum ParticipantType : int32_t
{
  Role_Unknown = 0,
  Role_Presenter = 1,
  Role_Spectator = 2,
  Role_Organizer = 4,
  Role_Conferencee = 8,
  Role_SipClient = 16,
  Role_Recorder = 32,
};

constexpr ParticipantType operator|(ParticipantType a, ParticipantType b)
{
  return static_cast<ParticipantType>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr ParticipantType operator&(ParticipantType a, ParticipantType b)
{
  return static_cast<ParticipantType>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr ParticipantType operator~(ParticipantType a)
{
  return static_cast<ParticipantType>(~static_cast<int32_t>(a));
}
inline ParticipantType& operator|=(ParticipantType& a, ParticipantType b)
{
  return a = a | b;
}
inline ParticipantType& operator&=(ParticipantType& a, ParticipantType b)
{
  return a = a & b;
}

// The names of the set role bits in bit order, joined by ", ", each with "Role_" in front when
// asked; "Unknown" when none of the six is set. Other bits are ignored.
std::wstring RoleFlagsToString(int32_t flags, bool withPrefix);

// 1 to 6 for the lowest set role bit (Presenter first), 0 when none is set. Other subsystems
// pick per-role default tables by it.
int GetRoleIndex(int32_t flags);

} // namespace kxhelper
