// Shared vocabularies: end-session reasons, secure-network payload types and connection modes,
// meeting start outcomes, client-bar feature flags, reserved client ids and the build default.
#include "Core/Helper/ProviderRecords/CBFeatures.h"
#include "Core/Helper/ProviderRecords/ConfigurationEnvironment.h"
#include "Core/Helper/ProviderRecords/EndSessionReason.h"
#include "Core/Helper/ProviderRecords/EnumFlags.h"
#include "Core/Helper/ProviderRecords/MeetingStartOutcome.h"
#include "Core/Helper/ProviderRecords/ReservedClientIds.h"
#include "Core/Helper/ProviderRecords/SecureConnectionMode.h"
#include "Core/Helper/ProviderRecords/SecurePacketPayloadType.h"
#include "TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace ResultVocabularyTests
{

using kxencrypt::SecureConnectionMode;
using kxencrypt::SecurePacketPayloadType;

TEST(ResultVocabularyEndSessionReason, NamesAndNumbers)
{
  const struct
  {
    uint32_t reason;
    const wchar_t* text;
  } cases[] = {
      {0, L"Invalid"},
      {1, L"UserDisconnect"},
      {3, L"PartnerDisconnected_WithError"},
      {9, L"ShutdownKestrix"},
      {12, L"IPC_Error"},
      {17, L"MeetingAccessDenied"},
      {18, L"18"}, // no name
      {19, L"ParticipantNotGracefullyRemoved"},
      {29, L"InvalidDataOnUdpConnection"},
      {33, L"AuthenticationTimeout"},
      {34, L"34"},
      {0xFFFFFFFF, L"-1"}, // signed decimal
  };
  for (const auto& c : cases)
    EXPECT_EQ(kxhelper::EndSessionReasonToString(c.reason), c.text) << c.reason;
  EXPECT_EQ(kxhelper::EndSessionReasonToString(static_cast<uint32_t>(kxhelper::EndSessionReason::LoginFailed)),
            L"LoginFailed");
}

template <typename Value>
std::string Narrow(Value value)
{
  std::ostringstream stream;
  stream << value;
  return stream.str();
}

template <typename Value>
std::wstring Wide(Value value)
{
  std::wostringstream stream;
  stream << value;
  return stream.str();
}

TEST(ResultVocabularySecureNetwork, PayloadTypesPrintNameAndNumber)
{
  const struct
  {
    uint32_t value;
    const char* text;
  } cases[] = {
      {0, "Undefined (0)"}, {1, "ByteArray (1)"}, {2, "BCommand (2)"},
      {3, "None (3)"},      {4, "Unknown (4)"},   {0xFFFFFFFF, "Unknown (4294967295)"},
  };
  for (const auto& c : cases)
  {
    const auto type = static_cast<SecurePacketPayloadType>(c.value);
    EXPECT_EQ(Narrow(type), c.text);
    EXPECT_EQ(Wide(type), std::wstring(c.text, c.text + std::char_traits<char>::length(c.text)));
  }
}

TEST(ResultVocabularySecureNetwork, ConnectionModesPrintNameOnlyWhenKnown)
{
  const struct
  {
    unsigned value;
    const char* text;
  } cases[] = {
      {0, "Undefined (0)"}, {1, "Unicast (1)"}, {2, "Multicast (2)"}, {3, "UnicastWithoutClientAuth (3)"},
      {4, "(4)"},           {200, "(200)"},
  };
  for (const auto& c : cases)
  {
    const auto mode = static_cast<SecureConnectionMode>(c.value);
    EXPECT_EQ(Narrow(mode), c.text);
    EXPECT_EQ(Wide(mode), std::wstring(c.text, c.text + std::char_traits<char>::length(c.text)));
  }
}

TEST(ResultVocabularyMeetingStart, OutcomeTextsEqualTheirNames)
{
  namespace outcome = kxhelper::MeetingStartOutcome;
  EXPECT_EQ(std::wstring(outcome::Success), L"Success");
  EXPECT_EQ(std::wstring(outcome::StartDesktopFailed), L"StartDesktopFailed");
  EXPECT_EQ(std::wstring(outcome::ConnectFailed), L"ConnectFailed");
  EXPECT_EQ(std::wstring(outcome::ConnectForbidden), L"ConnectForbidden");
  EXPECT_EQ(std::wstring(outcome::ConnectAlreadyJoined), L"ConnectAlreadyJoined");
  EXPECT_EQ(std::wstring(outcome::VideoChatAlreadyRunning), L"VideoChatAlreadyRunning");
  EXPECT_EQ(std::wstring(outcome::AudioCallAlreadyRunning), L"AudioCallAlreadyRunning");
  EXPECT_EQ(std::wstring(outcome::KeyError), L"KeyError");
}

TEST(ResultVocabularyCBFeatures, TextAndByte)
{
  kxhelper::CBFeatures none;
  EXPECT_EQ(kxhelper::CBFeaturesToString(none), L"[no flag set]");
  EXPECT_EQ(kxhelper::CBFeaturesToByte(none), 0);

  const kxhelper::CBFeatures limiter{kxhelper::CBFeature::LimiterBar};
  EXPECT_EQ(kxhelper::CBFeaturesToString(limiter), L"[LimiterBar]");
  EXPECT_EQ(kxhelper::CBFeaturesToByte(limiter), 1);
  EXPECT_EQ(kxhelper::CBFeaturesToString(kxhelper::CBFeatures::FromMask(0xFE)), L"[no flag set]");
}

TEST(ResultVocabularyCBFeatures, ValueBeyondLastIsRefusedAndLogged)
{
  zeliotest::LogCapture capture;
  kxhelper::CBFeatures features;
  features.With(static_cast<kxhelper::CBFeature>(3));
  EXPECT_TRUE(features.IsEmpty());
  EXPECT_TRUE(capture.Contains(L"EnumFlags::With: given value 3 beyond LastValue"));

  features.With(kxhelper::CBFeature::LimiterBar);
  EXPECT_TRUE(features.Has(kxhelper::CBFeature::LimiterBar));
  features.Without(kxhelper::CBFeature::LimiterBar);
  EXPECT_TRUE(features.IsEmpty());
}

TEST(ResultVocabularyClientIds, ReservedIds)
{
  EXPECT_TRUE(kxhelper::IsBrowserClientId(777));
  EXPECT_FALSE(kxhelper::IsBrowserClientId(77));
  EXPECT_TRUE(kxhelper::IsUnknownPartnerId(77));
  EXPECT_FALSE(kxhelper::IsUnknownPartnerId(777));

  kxhelper::PortwellID id = 123456;
  kxhelper::SetUnknownPartnerId(id);
  EXPECT_EQ(id, 77u);

  // Ids are unsigned on every stream, also inside URL queries.
  std::ostringstream query;
  query << "&id=" << kxhelper::PortwellID(3000000000u);
  EXPECT_EQ(query.str(), "&id=3000000000");
}

TEST(ResultVocabularyConfigurationEnvironment, DefaultIsZero)
{
  EXPECT_EQ(kxhelper::GetDefaultConfigurationEnvironment(), 0);
  EXPECT_STREQ(kxhelper::ConfigurationEnvironmentSettingName, "ConfigurationEnvironment");
}

} // namespace ResultVocabularyTests
