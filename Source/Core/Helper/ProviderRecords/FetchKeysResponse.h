#pragma once

// The provider's answer to a key fetch: an error code (1 means success) and the keys asked for.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>
#include <optional>

namespace kxhelper
{

class BCommand;

class FetchKeysResponse
{
public:
  static constexpr uint8_t CommandClass = 51;
  static constexpr uint8_t CommandType = 8;
  static constexpr uint32_t Success = 1;

  // Throws kxstd::CException for a command of another type or class ("FetchKeysResponse::
  // Deserialize: Deserialization failed either wrong command class ot type ") or without
  // parameter 1 ("FetchKeysResponse::Deserialize: ErrorCode is missing "). A parameter 1 of
  // another length than 4 reads as error code 0. The keys are copies, not shared with the command.
  static FetchKeysResponse Deserialize(const BCommand& command);

  // 0 when not set.
  uint32_t GetErrorCode() const { return m_ErrorCode.value_or(0); }
  bool HasFirstKey() const { return m_FirstKey.has_value(); }
  bool HasSecondKey() const { return m_SecondKey.has_value(); }
  // The empty array when not set.
  ByteArrayTuple GetFirstKey() const { return m_FirstKey.value_or(ByteArrayTuple()); }
  ByteArrayTuple GetSecondKey() const { return m_SecondKey.value_or(ByteArrayTuple()); }

private:
  std::optional<uint32_t> m_ErrorCode;
  std::optional<ByteArrayTuple> m_FirstKey;
  std::optional<ByteArrayTuple> m_SecondKey;
};

} // namespace kxhelper
