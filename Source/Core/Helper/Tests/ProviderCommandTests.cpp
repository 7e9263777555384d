// Provider command names, store identifiers and the result texts of routers and the keys provider.
#include "Core/Helper/Identifiers/Guid.h"
#include "Core/Helper/Provider/KeysProviderError.h"
#include "Core/Helper/Provider/ProviderCommandNames.h"
#include "Core/Helper/Provider/RouterConnectResult.h"

#include <boost/uuid/uuid.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace ProviderCommandTests
{

TEST(ProviderCommand, Names)
{
  EXPECT_EQ(std::string(kxhelper::ChatHistoryProviderMarkAsDeliveryFailed), "ChatHistoryProvider_MarkAsDeliveryFailed");
  EXPECT_EQ(std::string(kxhelper::PushNotificationProviderCreateOrUpdateRegistrations),
            "PushNotificationProvider_CreateOrUpdateRegistrations");
  EXPECT_EQ(std::string(kxhelper::PushNotificationProviderMobileWakeCommand),
            "PushNotificationProvider_MobileWakeCommand");
}

TEST(ProviderCommand, StoreIdentifiersAreFixedDistinctUuids)
{
  // Stored data is found again through these: they must never change.
  EXPECT_EQ(std::wstring(kxhelper::CloudStorageAccessManagerIdentifier), L"40be98ea-478f-4b5b-81ac-fe4d34c28ca0");
  EXPECT_EQ(std::wstring(kxhelper::ContactsStorageIdentifier), L"17ea5cdd-c272-4f52-a4e6-e8ccc09df4d0");
  for (const wchar_t* text : {kxhelper::CloudStorageAccessManagerIdentifier, kxhelper::ContactsStorageIdentifier})
  {
    const boost::uuids::uuid parsed = kxhelper::StringToGuid(text);
    EXPECT_FALSE(parsed.is_nil()) << text;
    EXPECT_EQ(kxhelper::GuidToString(parsed, kxhelper::GuidFormatPlain), text);
  }
}

TEST(ProviderCommand, RouterConnectResults)
{
  const std::pair<uint32_t, std::wstring> texts[] = {
      {0, L"CONNECT"},
      {1, L"BLOCKED"},
      {2, L"NOROUTE_DatabaseError"},
      {3, L"NOROUTE_Phase1Ended"},
      {4, L"NOROUTE_Phase2Ended"},
      {6, L"NOROUTE_IdNotFound"},
      {7, L"NOROUTE_SessionLimit"},
      {8, L"NOROUTE_TimeoutBlock"},
      {9, L"NOROUTE_InvalidVersion"},
      {10, L"NOROUTE_InvalidFlags"},
      {11, L"NOROUTE_InvalidUserID"},
      {13, L"NOROUTE_UnknownSupportSessionID"},
      {14, L"NOROUTE_SessionClosed"},
      {15, L"NOROUTE_SessionExpired"},
      {16, L"NOROUTE_InvalidSupporterID"},
      {17, L"NOROUTE_InvalidCustomerID"},
      {20, L"NOROUTE_ConditionalAccessRuleProviderNotAvailable"},
      {21, L"NOROUTE_ConditionalAccessDenied"},
      {22, L"NOROUTE_ConditionalAccessProviderReturnedError"},
      {23, L"NOROUTE_ConditionalAccessRuleMissingInACompany"},
      {24, L"Unknown result code: 24"},
      {5, L"Unknown result code: 5"},
      {12, L"Unknown result code: 12"},
      {18, L"Unknown result code: 18"},
      {19, L"Unknown result code: 19"},
      {4294967295u, L"Unknown result code: 4294967295"},
  };
  for (const auto& [code, text] : texts)
  {
    EXPECT_EQ(kxhelper::RouterConnectResultText(code), text) << code;
    std::wostringstream stream;
    kxhelper::WriteRouterConnectResult(stream, code);
    EXPECT_EQ(stream.str(), text);
  }
}

TEST(ProviderCommand, KeysProviderErrors)
{
  const wchar_t* const texts[] = {
      L"Invalid value, bad initialization",
      L"No error",
      L"Request was not handled by function",
      L"Command parsing failed",
      L"A database error has occurred",
      L"Request command has unexpected command class or type",
      L"There is no Keys for the given portwellID",
      L"An unexpected error has occurred",
  };
  for (int code = 0; code < 8; ++code)
    EXPECT_EQ(kxhelper::KeysProviderErrorText(code), texts[code]) << code;
  for (int code : {8, -1, 1000})
    EXPECT_EQ(kxhelper::KeysProviderErrorText(code), L"Unknown error code") << code;
}

} // namespace ProviderCommandTests
