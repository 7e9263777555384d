#include "Core/Helper/ProviderRecords/CounterSlot.h"

#include <cstring>

namespace kxhelper
{

void InitCounterSlot(CounterSlot& slot, uint32_t slotNumber)
{
  slot.SlotNumber = slotNumber;
  std::memset(slot.Counter, 0, sizeof(slot.Counter));
  std::memset(slot.Reserved, 0, sizeof(slot.Reserved));
}

} // namespace kxhelper
