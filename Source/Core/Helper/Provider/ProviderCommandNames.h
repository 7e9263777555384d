#pragma once

// Names under which provider commands are sent, and the fixed identifiers of two local stores.
// Plain arrays: one object per process, usable during static initialisation.

namespace kxhelper
{

inline constexpr char ChatHistoryProviderMarkAsDeliveryFailed[] = "ChatHistoryProvider_MarkAsDeliveryFailed";
inline constexpr char PushNotificationProviderCreateOrUpdateRegistrations[] =
    "PushNotificationProvider_CreateOrUpdateRegistrations";
inline constexpr char PushNotificationProviderMobileWakeCommand[] = "PushNotificationProvider_MobileWakeCommand";

// Stored data is found again through these: never change them.
inline constexpr wchar_t CloudStorageAccessManagerIdentifier[] = L"40be98ea-478f-4b5b-81ac-fe4d34c28ca0";
inline constexpr wchar_t ContactsStorageIdentifier[] = L"17ea5cdd-c272-4f52-a4e6-e8ccc09df4d0";

} // namespace kxhelper
