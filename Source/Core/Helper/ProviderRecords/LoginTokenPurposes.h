#pragma once

// Names under which the partner-list and account code ask for the login token of an
// authenticated provider request.

namespace kxhelper
{
namespace BuddyProviderCommands
{
namespace LoginTokenPurposes
{

extern const char AccountInvitations[];
extern const char UpgradeLocalAccount[];
extern const char ListGroups[];
extern const char ListContacts[];
extern const char ListComputers[];
extern const char ListOnlineComputers[];
extern const char ListOnlineContacts[];
extern const char SynchronizePartnerList[];

} // namespace LoginTokenPurposes
} // namespace BuddyProviderCommands
} // namespace kxhelper
