#pragma once

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ByteArray/CByteArrayWrapper.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kxencrypt
{

// What the account session puts into an online authentication token. Each value is named after
// the token parameter that carries it; macKey keys the token's tag and is not carried.
class OnlineAuthTokenParameters
{
public:
  OnlineAuthTokenParameters(int32_t value1, int32_t value3, const std::string& name,
                            const kxhelper::ByteArrayTuple& macKey);

  void SetValue2(int32_t value) { value2 = value; }
  void SetValue9(int32_t value) { value9 = value; }
  void SetValue10(int32_t value) { value10 = value; }
  void SetValue12(int32_t value) { value12 = value; }
  void SetFlag13(bool value) { flag13 = value; }
  void SetValue15(int32_t value) { value15 = value; }

  int32_t value1;
  int32_t value3;
  std::string name;
  // A copy of the caller's bytes.
  kxhelper::CByteArrayWrapper macKey;
  uint32_t value11 = 1;
  std::optional<bool> flag13;
  std::optional<int32_t> value2;
  std::optional<int32_t> value10;
  // Its presence also travels as parameter 6.
  std::optional<int32_t> value7;
  std::optional<int32_t> value14;
  // Its presence also travels as parameter 8.
  std::optional<int32_t> value9;
  std::optional<int32_t> value12;
  std::optional<int32_t> value15;
};

} // namespace kxencrypt
