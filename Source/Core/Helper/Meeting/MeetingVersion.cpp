#include "Core/Helper/Meeting/MeetingVersion.h"

#include "Core/Helper/Edition/Edition.h"

namespace kxhelper
{

namespace MeetingVersionDetail
{
struct VersionRow
{
  uint32_t bit;
  uint32_t newer;    // the other side must have none of these
  uint32_t accepted; // the other side must share one of these, unless it is 0
};

// Newest first: a version accepts itself and every older one, and no newer one.
constexpr VersionRow Rows[] = {
    {0x200, 0x400, 0x3B9}, {0x100, 0x600, 0x1B9}, {0x080, 0x700, 0x0B9}, {0x020, 0x780, 0x039},
    {0x010, 0x7A0, 0x019}, {0x008, 0x7B0, 0x009}, {0x001, 0x7B8, 0x001},
};
} // namespace MeetingVersionDetail

uint32_t GetOwnMeetingVersionFlags()
{
  return Edition::IsZelioEdition() ? MeetingVersionFlags::MeetingProduct : MeetingVersionFlags::AllVersions;
}

bool AreMeetingVersionsCompatible(uint32_t a, uint32_t b)
{
  if (a & MeetingVersionFlags::MeetingProduct)
    return (b & MeetingVersionFlags::MeetingProduct) != 0;
  if (a & 0x400)
    return (b & MeetingVersionFlags::MeetingProduct) == 0 || (b & 0x400) != 0;
  for (const auto& row : MeetingVersionDetail::Rows)
  {
    if ((a & row.bit) && (b & row.newer) == 0 && (b == 0 || (b & row.accepted) != 0))
      return true;
  }
  if (a == 0 && b == 0)
    return true;
  return (b & MeetingVersionFlags::AcceptsAnyMask) != 0;
}

bool IsSameMeetingVersion(uint32_t own, uint32_t other)
{
  uint32_t o = other;
  if ((own & MeetingVersionFlags::MeetingProduct) == 0)
    o &= ~MeetingVersionFlags::MeetingProduct;
  if (o == own)
    return true;
  return (o & MeetingVersionFlags::AcceptsAnyMask) != 0;
}

} // namespace kxhelper
