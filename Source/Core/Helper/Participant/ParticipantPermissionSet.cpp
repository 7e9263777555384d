#include "Core/Helper/Participant/ParticipantPermissionSet.h"

namespace kxhelper
{

std::optional<uint8_t> ParticipantPermissionSet::Get(ParticipantPermission permission) const
{
  const auto it = m_Values.find(permission);
  return it == m_Values.end() ? std::nullopt : std::optional<uint8_t>(it->second);
}

void ParticipantPermissionSet::Set(ParticipantPermission permission, uint8_t value)
{
  m_Values[permission] = value;
}

void ParticipantPermissionSet::Remove(ParticipantPermission permission)
{
  m_Values.erase(permission);
}

ParticipantPermissionSet ApplyPermissionAlterations(const ParticipantPermissionSet& set,
                                                    const PermissionAlterations& alterations)
{
  ParticipantPermissionSet result = set;
  for (const auto& [permission, value] : alterations.GetValues())
  {
    if (value == PermissionAlteration_Remove)
      result.Remove(permission);
    else if (value == PermissionAlteration_Value1 || value == PermissionAlteration_Value2)
      result.Set(permission, static_cast<uint8_t>(value));
  }
  return result;
}

void ApplyPermissionAlterations(ParticipantPermissionSet* set, const PermissionAlterations& alterations)
{
  *set = ApplyPermissionAlterations(*set, alterations);
}

PermissionAlterations ComputePermissionAlterations(const ParticipantPermissionSet& newSet,
                                                   const ParticipantPermissionSet& oldSet)
{
  PermissionAlterations alterations;
  for (const auto& [permission, value] : newSet.GetValues())
    alterations.Set(permission, static_cast<PermissionAlterationValue>(value));
  for (const auto& [permission, value] : oldSet.GetValues())
    if (!newSet.Get(permission))
      alterations.Set(permission, PermissionAlteration_Remove);
  return alterations;
}

} // namespace kxhelper
