#include "Core/Helper/ProviderRecords/LoginTokenPurposes.h"

namespace kxhelper
{
namespace BuddyProviderCommands
{
namespace LoginTokenPurposes
{

const char AccountInvitations[] = "AccountInvitations";
const char UpgradeLocalAccount[] = "BuddyProvider_UpgradeLocalAccount";
const char ListGroups[] = "BuddyProvider_ListGroups";
const char ListContacts[] = "BuddyProvider_ListContacts";
const char ListComputers[] = "BuddyProvider_ListComputers";
const char ListOnlineComputers[] = "BuddyProvider_ListOnlineComputers";
const char ListOnlineContacts[] = "BuddyProvider_ListOnlineContacts";
const char SynchronizePartnerList[] = "BuddyProvider_SynchronizePartnerList";

} // namespace LoginTokenPurposes
} // namespace BuddyProviderCommands
} // namespace kxhelper
