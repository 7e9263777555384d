#pragma once

// One pending account invitation: an element of the answer to the invitation query, and the
// payload of the notification that an invitation was created. Read only.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>
#include <string>

namespace kxhelper
{
namespace BuddyProviderCommands
{

class AccountInvitationData
{
public:
  static constexpr uint8_t CommandClass = 26;
  static constexpr uint8_t CommandType = 54;

  // The default (invalid) record: all zero, empty text.
  AccountInvitationData() = default;
  AccountInvitationData(int32_t invitationId, int32_t value2, int32_t value3, const std::wstring& text4);

  // Parameters 1 to 4 (i32, i32, i32, non-empty text), all required. Bytes that do not hold such
  // a record give the default record. Never throws.
  static AccountInvitationData Deserialize(const ByteArrayTuple& bytes);

  int32_t InvitationID = 0;
  int32_t Value2 = 0;
  int32_t Value3 = 0;
  std::wstring Text4;
};

} // namespace BuddyProviderCommands
} // namespace kxhelper
