#pragma once

// The login a pushed chat command addressed to an account belongs to (class 25, type 67), so
// that the receiver can drop pushes for another login. Read only.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>

namespace kxhelper
{
namespace ChatCommands
{

class AccountContext
{
public:
  static constexpr uint8_t CommandClass = 25;
  static constexpr uint8_t CommandType = 67;

  AccountContext() = default;
  AccountContext(uint32_t accountId, uint32_t accountSessionId)
    : AccountId(accountId)
    , AccountSessionId(accountSessionId)
  {
  }

  // Never throws; both values required and not 0, else (0, 0).
  static AccountContext Deserialize(const ByteArrayTuple& bytes);

  bool IsValid() const { return AccountId != 0 && AccountSessionId != 0; }

  uint32_t AccountId = 0;
  uint32_t AccountSessionId = 0;
};

} // namespace ChatCommands
} // namespace kxhelper
