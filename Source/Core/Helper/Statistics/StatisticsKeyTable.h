#pragma once

// The key table of the older statistics command: every key has a fixed index, which is the
// parameter id under which the network layer's statistics collector writes its value, and a
// kind that decides which values are accepted and how they are encoded. Only the kind is read
// by the program; flag and name document the entry.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <array>
#include <cstdint>
#include <string>

namespace kxhelper
{

enum StatisticsKeyKind : uint32_t
{
  StatisticsKeyKind_Bool = 0,        // 0 or 1; 1 byte
  StatisticsKeyKind_SmallNumber = 1, // 0 to 255; 1 byte
  StatisticsKeyKind_Number16 = 2,    // -32768 to 32767; 2 bytes
  StatisticsKeyKind_Number32 = 3,    // signed 32-bit; 4 bytes
  StatisticsKeyKind_Number64 = 4,    // any; 8 bytes
  StatisticsKeyKind_Text2 = 5,       // at most 2 characters; UTF-16LE with NUL
  StatisticsKeyKind_Text1000 = 6,    // at most 1000 characters; UTF-16LE with NUL
  StatisticsKeyKind_Text10 = 7,      // at most 10 characters; UTF-16LE with NUL
  StatisticsKeyKind_ByteArray = 8,   // any non-empty array; the bytes
};

struct StatisticsKeyTableEntry
{
  bool flag;
  uint32_t kind;
  std::wstring name;
};

class StatisticsKeyTable
{
public:
  static constexpr size_t EntryCount = 131;

  // Indexed 0 to 130; entry 6 is reserved (no name).
  static const std::array<StatisticsKeyTableEntry, EntryCount>& Entries();
  // Null for an index beyond the table.
  static const StatisticsKeyTableEntry* Find(uint64_t index);

  // Whether a value may be stored under the key. Unknown indexes accept nothing.
  static bool AcceptsNumber(uint64_t index, int64_t value);
  static bool AcceptsText(uint64_t index, const std::wstring& text);
  static bool AcceptsBytes(uint64_t index, const ByteArrayTuple& bytes);

  // Whether a parameter of a received statistics command is well formed for its key: the byte
  // length of its kind and an accepted value.
  static bool IsValidParameter(uint64_t index, const ByteArrayTuple& bytes);
};

} // namespace kxhelper
