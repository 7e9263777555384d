#pragma once

// One of the three 16-byte counter slots that the remote session keeps: the slot number, then
// eight and four bytes that start at zero.

#include <cstdint>

namespace kxhelper
{

struct CounterSlot
{
  uint32_t SlotNumber;
  uint8_t Counter[8];
  uint8_t Reserved[4];
};
static_assert(sizeof(CounterSlot) == 16, "a counter slot is 16 bytes");

// Writes the slot number and clears the other 12 bytes.
void InitCounterSlot(CounterSlot& slot, uint32_t slotNumber);

} // namespace kxhelper
