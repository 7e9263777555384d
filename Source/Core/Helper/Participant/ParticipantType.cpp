#include "Core/Helper/Participant/ParticipantType.h"

namespace kxhelper
{

namespace ParticipantTypeDetail
{
struct RoleName
{
  int32_t bit;
  const wchar_t* name;
};

constexpr RoleName Roles[] = {
    {Role_Presenter, L"Presenter"},     {Role_Spectator, L"Spectator"}, {Role_Organizer, L"Organizer"},
    {Role_Conferencee, L"Conferencee"}, {Role_SipClient, L"SipClient"}, {Role_Recorder, L"Recorder"},
};
} // namespace ParticipantTypeDetail

std::wstring RoleFlagsToString(int32_t flags, bool withPrefix)
{
  const std::wstring prefix = withPrefix ? L"Role_" : L"";
  std::wstring text;
  for (const auto& role : ParticipantTypeDetail::Roles)
  {
    if ((flags & role.bit) == 0)
      continue;
    if (!text.empty())
      text += L", ";
    text += prefix + role.name;
  }
  return text.empty() ? prefix + L"Unknown" : text;
}

int GetRoleIndex(int32_t flags)
{
  int index = 1;
  for (const auto& role : ParticipantTypeDetail::Roles)
  {
    if (flags & role.bit)
      return index;
    ++index;
  }
  return 0;
}

} // namespace kxhelper
