#pragma once

// The question with which the client asks the provider side for the legacy client encryption
// keys of a partner. The client asks for one key at a time.

#include <cstdint>
#include <optional>

namespace kxhelper
{

class BCommand;

class FetchKeysRequest
{
public:
  static constexpr uint8_t CommandClass = 51;
  static constexpr uint8_t CommandType = 7;

  FetchKeysRequest() = default;
  FetchKeysRequest(int32_t partnerId, uint32_t firstKey, uint32_t secondKey);

  void SetPartnerId(int32_t partnerId) { m_PartnerId = partnerId; }
  void SetFirstKey(uint32_t flag) { m_FirstKey = flag; }
  void SetSecondKey(uint32_t flag) { m_SecondKey = flag; }

  // Type 7, class 51: parameter 1 the partner id, 2 and 3 the key flags as one byte (1 when
  // the flag is 1, else 0), each only when set. With attachTracking the command carries a new
  // tracking header (parameter 238) of a new trace.
  static BCommand ToBCommand(const FetchKeysRequest& request, bool attachTracking);

private:
  std::optional<int32_t> m_PartnerId;
  std::optional<uint32_t> m_FirstKey;
  std::optional<uint32_t> m_SecondKey;
};

} // namespace kxhelper
