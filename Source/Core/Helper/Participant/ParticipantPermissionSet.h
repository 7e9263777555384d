#pragma once

// The current permissions of a participant (or participant type): each permission held has the
// value 1 or 2. Alteration sets change it; the alterations between two sets can be computed.

#include "Core/Helper/Participant/CSparseArray.h"
#include "Core/Helper/Participant/ParticipantPermission.h"

#include <cstdint>
#include <map>
#include <optional>

namespace kxhelper
{

class ParticipantPermissionSet
{
public:
  using Map = std::map<ParticipantPermission, uint8_t>;

  ParticipantPermissionSet() = default;
  explicit ParticipantPermissionSet(const Map& values)
    : m_Values(values)
  {
  }

  std::optional<uint8_t> Get(ParticipantPermission permission) const;
  void Set(ParticipantPermission permission, uint8_t value);
  void Remove(ParticipantPermission permission);
  bool IsEmpty() const { return m_Values.empty(); }
  const Map& GetValues() const { return m_Values; }

  bool operator==(const ParticipantPermissionSet& other) const { return m_Values == other.m_Values; }
  bool operator!=(const ParticipantPermissionSet& other) const { return m_Values != other.m_Values; }

private:
  Map m_Values;
};

// A copy of the set with the alterations applied in ascending permission order: 3 removes the
// permission, 1 and 2 set it.
ParticipantPermissionSet ApplyPermissionAlterations(const ParticipantPermissionSet& set,
                                                    const PermissionAlterations& alterations);
// The in-place form: replaces *set by the result.
void ApplyPermissionAlterations(ParticipantPermissionSet* set, const PermissionAlterations& alterations);

// The alterations that turn the old set into the new one: every value of the new set, and 3 for
// every permission only the old set holds.
PermissionAlterations ComputePermissionAlterations(const ParticipantPermissionSet& newSet,
                                                   const ParticipantPermissionSet& oldSet);

} // namespace kxhelper
