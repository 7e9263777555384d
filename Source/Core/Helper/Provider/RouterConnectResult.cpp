#include "Core/Helper/Provider/RouterConnectResult.h"

#include <ostream>

namespace kxhelper
{

std::wstring RouterConnectResultText(uint32_t code)
{
  switch (code)
  {
  case 0:
    return L"CONNECT";
  case 1:
    return L"BLOCKED";
  case 2:
    return L"NOROUTE_DatabaseError";
  case 3:
    return L"NOROUTE_Phase1Ended";
  case 4:
    return L"NOROUTE_Phase2Ended";
  case 6:
    return L"NOROUTE_IdNotFound";
  case 7:
    return L"NOROUTE_SessionLimit";
  case 8:
    return L"NOROUTE_TimeoutBlock";
  case 9:
    return L"NOROUTE_InvalidVersion";
  case 10:
    return L"NOROUTE_InvalidFlags";
  case 11:
    return L"NOROUTE_InvalidUserID";
  case 13:
    return L"NOROUTE_UnknownSupportSessionID";
  case 14:
    return L"NOROUTE_SessionClosed";
  case 15:
    return L"NOROUTE_SessionExpired";
  case 16:
    return L"NOROUTE_InvalidSupporterID";
  case 17:
    return L"NOROUTE_InvalidCustomerID";
  case 20:
    return L"NOROUTE_ConditionalAccessRuleProviderNotAvailable";
  case 21:
    return L"NOROUTE_ConditionalAccessDenied";
  case 22:
    return L"NOROUTE_ConditionalAccessProviderReturnedError";
  case 23:
    return L"NOROUTE_ConditionalAccessRuleMissingInACompany";
  // 5, 12, 18 and 19 have no text either: the log line still names the code.
  default:
    return L"Unknown result code: " + std::to_wstring(code);
  }
}

void WriteRouterConnectResult(std::wostream& stream, uint32_t code)
{
  stream << RouterConnectResultText(code);
}

} // namespace kxhelper
