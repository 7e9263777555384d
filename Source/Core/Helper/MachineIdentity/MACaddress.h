#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kxhelper
{

// A six-byte hardware address; the first byte prints first, the first three are the vendor.
class MACaddress
{
public:
  MACaddress() = default;
  // Throws kxstd::CException "MACaddress: parse error" for a text that is not an address; the
  // empty text gives the all-zero address.
  explicit MACaddress(const std::wstring& text);

  void Clear() { m_Bytes.fill(0); }
  // Separator kind 1 ":", 2 "-", any other none.
  std::wstring ToString(int separatorKind, bool upperCase) const;
  bool SameVendor(const MACaddress& other) const;
  bool IsZero() const;
  const std::array<uint8_t, 6>& Bytes() const { return m_Bytes; }
  bool operator==(const MACaddress& other) const { return m_Bytes == other.m_Bytes; }

private:
  std::array<uint8_t, 6> m_Bytes{};
};

} // namespace kxhelper
