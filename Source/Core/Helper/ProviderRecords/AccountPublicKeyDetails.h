#pragma once

// The public-key details of one account as the partner-list provider returns them, one record per
// queried account (an element of a list parameter of its answer). Read only.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>

namespace kxhelper
{
namespace BuddyProviderCommands
{

class AccountPublicKeyDetails
{
public:
  static constexpr uint8_t CommandClass = 16;
  static constexpr uint8_t CommandType = 8;

  enum Status : uint32_t
  {
    KeyPresent = 1,
    AccountNotFound = 2,
    NoPublicKey = 3,
  };

  // The default (invalid) record: account 0, AccountNotFound, no key.
  AccountPublicKeyDetails() = default;
  AccountPublicKeyDetails(int32_t accountId, uint32_t status, const ByteArrayTuple& publicKey);

  // Parameters 1 account id (i32), 2 status (u32), 3 public key (required for KeyPresent only).
  // Bytes that do not hold such a record give the default record. Never throws.
  static AccountPublicKeyDetails Deserialize(const ByteArrayTuple& bytes);

  int32_t GetAccountId() const { return m_AccountId; }
  uint32_t GetStatus() const { return m_Status; }
  const ByteArrayTuple& GetPublicKey() const { return m_PublicKey; }

private:
  int32_t m_AccountId = 0;
  uint32_t m_Status = AccountNotFound;
  ByteArrayTuple m_PublicKey;
};

} // namespace BuddyProviderCommands
} // namespace kxhelper
