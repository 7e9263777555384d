#pragma once

#include <cstdint>
#include <string>

namespace kxdadivor
{

// Thrown by value by the send cache; code 6 (a datagram no longer cached) is also the index of
// the UDP statistics counter "nf".
class CUDPSendCacheException
{
public:
  CUDPSendCacheException(std::wstring message, int32_t code);

  const std::wstring& GetMessage() const { return m_Message; }
  int32_t GetCode() const { return m_Code; }

private:
  std::wstring m_Message;
  int32_t m_Code;
};

} // namespace kxdadivor
