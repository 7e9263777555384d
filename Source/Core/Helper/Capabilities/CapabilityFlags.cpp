#include "Core/Helper/Capabilities/CapabilityFlags.h"

#include "Core/Helper/Edition/Edition.h"

namespace kxhelper
{
namespace CapabilityFlagsDetail
{
constexpr uint32_t Bit(int n)
{
  return uint32_t(1) << n;
}

constexpr uint32_t ConstantBits1 = 0x860A90;
constexpr uint32_t ConstantBits2 = 0x402000;

// Edition-derived bits: each bit follows one edition feature switch. The meeting product has
// these switched on; other editions of the family set none of them here.
uint32_t EditionBits1()
{
  const bool meeting = Edition::IsZelioEdition();
  uint32_t bits = 0;
  const int meetingBits[] = {0, 2, 3, 6, 8, 12, 13, 16, 21, 22, 29, 30};
  if (meeting)
    for (int n : meetingBits)
      bits |= Bit(n);
  return bits;
}

uint32_t EditionBits2()
{
  const bool meeting = Edition::IsZelioEdition();
  uint32_t bits = 0;
  const int meetingBits[] = {3, 5, 11, 19};
  if (meeting)
    for (int n : meetingBits)
      bits |= Bit(n);
  return bits;
}
} // namespace CapabilityFlagsDetail

uint32_t GetBaseCapabilityFlags()
{
  static const uint32_t flags = CapabilityFlagsDetail::ConstantBits1 | CapabilityFlagsDetail::EditionBits1();
  return flags;
}

uint32_t GetBaseCapabilityFlags2()
{
  static const uint32_t flags = CapabilityFlagsDetail::ConstantBits2 | CapabilityFlagsDetail::EditionBits2();
  return flags;
}

} // namespace kxhelper
