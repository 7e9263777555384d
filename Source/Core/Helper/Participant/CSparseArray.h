#pragma once

// A sparse array of 2-bit values (alterations) keyed by small non-negative numbers
// (permissions). Only non-zero values are stored. Byte form: key k sits in byte k / 4 at bit
// shift 6 - 2 * (k % 4), so the lowest key of a byte takes its two highest bits; a key without a
// value is 00; the length is highest key / 4 + 1 bytes, and 0 for an empty array.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Participant/ParticipantPermission.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <type_traits>
#include <vector>

namespace kxhelper
{
namespace Impl
{

template <typename Key, typename Value>
class CSparseArray
{
public:
  using Map = std::map<Key, Value>;

  CSparseArray() = default;
  // Zero values are left out.
  explicit CSparseArray(const Map& values)
  {
    for (const auto& [key, value] : values)
      Set(key, value);
  }
  // The inverse of Serialize; any byte string is accepted.
  explicit CSparseArray(const ByteArrayTuple& bytes)
  {
    const unsigned char* data = bytes.get<1>().get();
    const uint64_t length = data ? bytes.get<0>() : 0;
    // Keys beyond the key type cannot be told apart; bytes that would hold them are not read.
    const uint64_t usable = std::min<uint64_t>(length, uint64_t(MaxKey()) / 4 + 1);
    for (uint64_t j = 0; j < usable; ++j)
    {
      for (unsigned i = 0; i < 4; ++i)
      {
        const unsigned value = (data[j] >> (6 - 2 * i)) & 3u;
        if (value != 0)
          m_Values[static_cast<Key>(4 * j + i)] = static_cast<Value>(value);
      }
    }
  }

  // Stores or replaces the value (its two low bits); a zero value removes the key.
  void Set(Key key, Value value)
  {
    const Value twoBits = static_cast<Value>(static_cast<unsigned>(value) & 3u);
    if (static_cast<unsigned>(twoBits) == 0)
      m_Values.erase(key);
    else
      m_Values[key] = twoBits;
  }
  std::optional<Value> Get(Key key) const
  {
    const auto it = m_Values.find(key);
    return it == m_Values.end() ? std::nullopt : std::optional<Value>(it->second);
  }
  bool IsEmpty() const { return m_Values.empty(); }
  size_t Size() const { return m_Values.size(); }
  const Map& GetValues() const { return m_Values; }

  ByteArrayTuple Serialize() const
  {
    std::vector<unsigned char> bytes;
    for (const auto& [key, value] : m_Values)
    {
      const uint64_t k = static_cast<uint64_t>(key);
      if (bytes.size() < k / 4 + 1)
        bytes.resize(static_cast<size_t>(k / 4 + 1), 0);
      bytes[static_cast<size_t>(k / 4)] |=
          static_cast<unsigned char>(static_cast<unsigned>(value) << (6 - 2 * (k % 4)));
    }
    return MakeByteArrayTuple(bytes);
  }

  bool operator==(const CSparseArray& other) const { return m_Values == other.m_Values; }
  bool operator!=(const CSparseArray& other) const { return m_Values != other.m_Values; }

private:
  static uint64_t MaxKey()
  {
    if constexpr (std::is_enum_v<Key>)
      return std::numeric_limits<std::underlying_type_t<Key>>::max();
    else
      return std::numeric_limits<Key>::max();
  }

  Map m_Values;
};

extern template class CSparseArray<ParticipantPermission, PermissionAlterationValue>;

} // namespace Impl

using PermissionAlterations = Impl::CSparseArray<ParticipantPermission, PermissionAlterationValue>;

} // namespace kxhelper
