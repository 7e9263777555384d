#include "Core/Helper/CCommand/CommandPriority.h"

namespace kxhelper
{

std::wstring GetPriorityName(uint32_t priority)
{
  switch (priority)
  {
  case GWP_Undef:
    return L"GWP_Undef";
  case GWP_BelowNormalRaw:
    return L"GWP_BelowNormalRaw";
  case GWP_BelowNormalDeflate:
    return L"GWP_BelowNormalDeflate";
  case GWP_StandardRaw:
    return L"GWP_StandardRaw";
  case GWP_StandardDeflate:
    return L"GWP_StandardDeflate";
  case GWP_AboveNormalRaw:
    return L"GWP_AboveNormalRaw";
  case GWP_AboveNormalDeflate:
    return L"GWP_AboveNormalDeflate";
  default:
    return L"NOOOOOO";
  }
}

bool IsDeflatePriority(uint32_t priority)
{
  return (priority & GWP_DeflateBit) != 0;
}

} // namespace kxhelper
