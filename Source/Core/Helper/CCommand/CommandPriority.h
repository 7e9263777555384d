#pragma once

// Send priority classes of framed commands. Bit 3 marks a deflate-compressed payload, bits 6 and 7
// give the class.

#include <cstdint>
#include <string>

namespace kxhelper
{

enum CommandPriority : uint32_t
{
  GWP_Undef = 0,
  GWP_BelowNormalRaw = 64,
  GWP_BelowNormalDeflate = 72,
  GWP_StandardRaw = 128,
  GWP_StandardDeflate = 136,
  GWP_AboveNormalRaw = 192,
  GWP_AboveNormalDeflate = 200,
};

constexpr uint32_t GWP_DeflateBit = 8;

// "GWP_StandardDeflate" and its kin; "NOOOOOO" for any other value.
std::wstring GetPriorityName(uint32_t priority);
// Bit 3 set: the legacy receivers parse this class with compression kind 2, else kind 1.
bool IsDeflatePriority(uint32_t priority);

} // namespace kxhelper
