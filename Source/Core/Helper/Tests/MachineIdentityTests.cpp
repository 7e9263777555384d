#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/MachineIdentity/DeviceManagement/ErrorCategory.h"
#include "Core/Helper/MachineIdentity/MIDHandlingV2OSX.h"
#include "Core/Helper/MachineIdentity/MIDPrefixTransformer.h"
#include "Core/Helper/MachineIdentity/MIDSystemInformationOSX.h"
#include "TestSupport/FakeMIDHandling.h"
#include "TestSupport/LogCapture.h"

#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace MachineIdentityTestsDetail
{

using zeliotest::FakeMIDHandling;

class PrefixTransformer : public kxhelper::MIDPrefixTransformer
{
public:
  PrefixTransformer(std::wstring wrapped, uint64_t count, std::wstring prefix)
    : MIDPrefixTransformer(std::make_unique<FakeMIDHandling>(1, std::move(wrapped)))
    , m_Count(count)
    , m_Prefix(std::move(prefix))
  {
  }
  int GetMIDVersion() override { return 9; }
  std::pair<uint64_t, std::wstring> GetPrefix() override { return {m_Count, m_Prefix}; }

private:
  uint64_t m_Count;
  std::wstring m_Prefix;
};

TEST(MachineIdentityPrefix, DropsLeadingCharactersAndPrefixes)
{
  struct Case
  {
    const wchar_t* wrapped;
    uint64_t count;
    const wchar_t* prefix;
    const wchar_t* expected;
  } cases[] = {
      {L"x123", 1, L"ab", L"ab123"},
      {L"x123", 0, L"ab", L"abx123"},
      {L"x123", 4, L"ab", L"ab"},
      {L"x123", 2, L"", L"23"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PrefixTransformer(c.wrapped, c.count, c.prefix).GetMID(), c.expected) << c.wrapped << " " << c.count;

  PrefixTransformer tooShort(L"x1", 3, L"ab");
  EXPECT_THROW(tooShort.GetMID(), std::out_of_range);
  EXPECT_THROW(PrefixTransformer(L"", 1, L"").GetMID(), std::out_of_range);
  EXPECT_EQ(PrefixTransformer(L"", 0, L"p").GetMID(), L"p");
}

TEST(MachineIdentityPrefix, NeedsAWrappedHandler)
{
  EXPECT_THROW(kxnetwork::MIDHandlingV2OSX(nullptr), std::invalid_argument);
}

TEST(MachineIdentityPrefix, SecondVersionReplacesTheFirstCharacter)
{
  kxnetwork::MIDHandlingV2OSX handling(std::make_unique<FakeMIDHandling>(1, L"o0a1b2c3d4e5f~~~~c02xyz<p1e2"));
  EXPECT_EQ(handling.GetMIDVersion(), 2);
  EXPECT_EQ(handling.GetPrefix(), std::make_pair(uint64_t(1), std::wstring(L"applemacos02")));
  EXPECT_EQ(handling.GetMID(), L"applemacos020a1b2c3d4e5f~~~~c02xyz<p1e2");
}

TEST(MachineIdentitySerial, SerialOrTheFallbackWithItsReason)
{
  zeliotest::LogCapture capture;
  const boost::shared_ptr<kxhelper::IMIDSystemInformation> information = kxhelper::CreateMIDSystemInformation();
  ASSERT_TRUE(information);
  const std::wstring serial = information->GetPlatformSerialNumber();

  std::ifstream dmi("/sys/class/dmi/id/product_serial");
  std::ifstream tree("/sys/firmware/devicetree/base/serial-number");
  if (dmi || tree)
  {
    EXPECT_NE(serial, L"12345678");
    return;
  }
  EXPECT_EQ(serial, L"12345678");
  ASSERT_EQ(capture.Texts().size(), 1u);
  EXPECT_THAT(capture.Texts()[0],
              testing::StartsWith(L"MIDSystemInformationOSX::GetPlatformSerialNumber: no serial number (/sys/class/"
                                  L"dmi/id/product_serial: "));
  EXPECT_THAT(capture.Texts()[0], testing::EndsWith(L"), using 12345678"));
}

TEST(MachineIdentityDeviceManagement, CategoryNamesEveryCode)
{
  const boost::system::error_category& category = kxhelper::DeviceManagement::GetErrorCategory();
  EXPECT_STREQ(category.name(), "ManagedDevice");
  EXPECT_EQ(&category, &kxhelper::DeviceManagement::GetErrorCategory());
  const std::pair<int, const char*> messages[] = {
      {0, "Success"},
      {1, "DatabaseError"},
      {2, "Request data was invalid"},
      {3, "Permission denied"},
      {4, "Invalid parameter"},
      {5, "Request conflicted with existing data"},
      {6, "custom error"},
      {7, "Internal server error"},
      {8, "Invalid response"},
      {9, "unknown error 9"},
      {10, "Wrong Password"},
      {11, "Already Managed Device"},
      {12, "Bruteforce Protection"},
      {13, "unknown error 13"},
      {14, "Authentication failed"},
      {15, "Unhandled"},
      {16, "IPC not available"},
      {17, "unknown error 17"},
      {18, "Not Connected"},
      {19, "Lumenpass not activated"},
      {20, "unknown error 20"},
      {-1, "unknown error -1"},
  };
  for (const auto& m : messages)
    EXPECT_EQ(category.message(m.first), m.second) << m.first;
}

TEST(MachineIdentityDeviceManagement, ErrorCodesAndParameters)
{
  const boost::system::error_code success = kxhelper::DeviceManagement::make_error_code(0);
  const boost::system::error_code denied = kxhelper::DeviceManagement::make_error_code(3);
  EXPECT_FALSE(success);
  EXPECT_TRUE(denied);
  EXPECT_EQ(denied.value(), 3);
  EXPECT_EQ(&denied.category(), &kxhelper::DeviceManagement::GetErrorCategory());
  EXPECT_EQ(denied.message(), "Permission denied");

  kxhelper::BCommand command(1);
  command.AddParamUInt(1, 11);
  const unsigned char two[] = {3, 0};
  command.AddParam(2, two, sizeof two);
  command.AddParamUINT64(3, 12);
  using Result = std::pair<uint64_t, uint32_t>;
  EXPECT_EQ(kxhelper::DeviceManagement::ReadUInt32Parameter(command, 1), Result(4, 11));
  EXPECT_EQ(kxhelper::DeviceManagement::ReadUInt32Parameter(command, 2), Result(0, 0));
  EXPECT_EQ(kxhelper::DeviceManagement::ReadUInt32Parameter(command, 3), Result(0, 0));
  EXPECT_EQ(kxhelper::DeviceManagement::ReadUInt32Parameter(command, 4), Result(0, 0));
}

} // namespace MachineIdentityTestsDetail
