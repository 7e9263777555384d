#pragma once

// Meeting rights: a permission is a small non-negative number (0 to 13 in use); an alteration
// says what to do with one permission.

#include <cstdint>

namespace kxhelper
{

enum ParticipantPermission : uint32_t
{
};

// Two bits on the wire.
enum PermissionAlterationValue : uint8_t
{
  PermissionAlteration_None = 0,   // never stored
  PermissionAlteration_Value1 = 1, // set the permission to 1
  PermissionAlteration_Value2 = 2, // set the permission to 2
  PermissionAlteration_Remove = 3, // remove the permission
};

} // namespace kxhelper
